#pragma once
// A caller's array of names, addressed from 1 as the listings of cInifile fill it: after a listing it
// holds exactly the elements 1 to the count that the listing gives back.
#include <cstdint>
#include <string>
#include <vector>

namespace kestravon {

class NameArray {
public:
    std::int32_t count() const { return static_cast<std::int32_t>(names_.size()); }
    bool empty() const { return names_.empty(); }

    // Throws std::out_of_range outside 1 to count().
    const std::u16string& operator[](std::int32_t index) const { return names_.at(position(index)); }
    std::u16string& operator[](std::int32_t index) { return names_.at(position(index)); }

    void clear() { names_.clear(); }
    // Grows or shrinks to the elements 1 to count, keeping those that stay.
    void resize(std::int32_t count) { names_.resize(static_cast<std::size_t>(count)); }

    auto begin() const { return names_.begin(); }
    auto end() const { return names_.end(); }

private:
    // Index 0 and negative indices become positions beyond any vector, which at() refuses.
    static std::size_t position(std::int32_t index) { return static_cast<std::size_t>(index) - 1; }

    std::vector<std::u16string> names_;
};

}  // namespace kestravon
