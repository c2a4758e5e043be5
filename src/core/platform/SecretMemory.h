#pragma once
// Keys in memory. A key is wiped as soon as it is no longer needed, so that neither a later look at the
// process's memory nor memory handed back to the system and given to another holds a copy of it.
#include <cstddef>
#include <string>
#include <string_view>
#include <utility>

namespace kestravon {

// Overwrites the bytes with zeros in a way that the compiler cannot leave out as a dead store.
void wipeMemory(void* data, std::size_t size) noexcept;

// Wipes everything the text's memory can hold, not only its present length (it may have held more
// before), and leaves it empty.
template <typename Text>
void wipeText(Text& text) noexcept {
    text.resize(text.capacity());
    wipeMemory(text.data(), text.size() * sizeof(typename Text::value_type));
    text.clear();
}

// A text that holds a key (its UTF-16 key text, or the same as UTF-8), wiped when it goes. A move hands the
// text on and wipes what stays behind, which for a short text is a copy.
template <typename Text>
class Secret {
public:
    Secret() = default;
    explicit Secret(Text&& text) : text_(std::move(text)) {}
    Secret(Secret&& other) noexcept : text_(std::move(other.text_)) { other.wipe(); }
    Secret& operator=(Secret&& other) noexcept {
        if (this != &other) {
            wipe();
            text_ = std::move(other.text_);
            other.wipe();
        }
        return *this;
    }
    Secret(const Secret&) = delete;
    Secret& operator=(const Secret&) = delete;
    ~Secret() { wipe(); }

    std::basic_string_view<typename Text::value_type> view() const { return text_; }

private:
    void wipe() noexcept { wipeText(text_); }

    Text text_;
};

using SecretText = Secret<std::u16string>;
using SecretUtf8 = Secret<std::string>;

}  // namespace kestravon
