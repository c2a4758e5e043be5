#pragma once
// What a program leaves in the memory it frees. A test program built with FreedMemoryWatch.cpp allocates
// through its own global operator new and delete, which look through every block before it goes back to
// the heap, for as long as a watch lives: a secret that a freed block still holds is one the program did
// not wipe, and anyone who later reads that memory (a core dump, another allocation) could find it.
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace kestravon::test {

class FreedMemoryWatch {
public:
    // Watches for each of these byte strings, each at least 16 bytes long so that no chance bytes match.
    explicit FreedMemoryWatch(std::vector<std::vector<std::uint8_t>> secrets);
    FreedMemoryWatch(const FreedMemoryWatch&) = delete;
    FreedMemoryWatch& operator=(const FreedMemoryWatch&) = delete;
    ~FreedMemoryWatch();

    // How many freed blocks held the secret of this index, and how many blocks were freed at all.
    std::size_t blocksHolding(std::size_t secret) const { return found_.at(secret); }
    std::size_t blocksFreed() const { return freed_; }

    // Called for each freed block: its bytes as the program left them.
    void look(std::span<const unsigned char> block) noexcept;

private:
    std::vector<std::vector<std::uint8_t>> secrets_;
    std::vector<std::size_t> found_;
    std::size_t freed_ = 0;
};

// The bytes of a text as they lie in memory.
template <typename Unit>
std::vector<std::uint8_t> bytesOf(std::basic_string_view<Unit> text) {
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(text.data());
    return {bytes, bytes + text.size() * sizeof(Unit)};
}

template <typename Value, std::size_t Count>
std::vector<std::uint8_t> bytesOf(const Value (&values)[Count]) {
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(values);
    return {bytes, bytes + sizeof values};
}

}  // namespace kestravon::test
