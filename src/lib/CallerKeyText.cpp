#include "CallerKeyText.h"

#include <cstring>

#include "Refusal.h"
#include "platform/Utf8.h"

namespace kestravon::lib {
namespace {

static_assert(sizeof(unsigned short) == sizeof(char16_t), "UTF-16 key texts arrive as unsigned short");

std::size_t unitsUpToZero(const unsigned short* text) {
    std::size_t length = 0;
    while (text[length] != 0) ++length;
    return length;
}

}  // namespace

std::u16string keyTextFromUtf8(const char* text, std::size_t length) {
    if (text == nullptr) throw Refusal(KESTRAVON_ERROR_INVALID_ARGUMENT);
    const std::string_view bytes(text, length == KESTRAVON_NUL_TERMINATED ? std::strlen(text) : length);
    // Positions are reported counting from one, so index 0 is given as 1.
    if (const auto bad = firstMalformedUtf8Byte(bytes)) throw Refusal(KESTRAVON_ERROR_KEY_TEXT_ENCODING, *bad + 1);
    return fromUtf8(bytes);
}

std::u16string keyTextFromUtf16(const unsigned short* text, std::size_t length) {
    if (text == nullptr) throw Refusal(KESTRAVON_ERROR_INVALID_ARGUMENT);
    if (length == KESTRAVON_NUL_TERMINATED) length = unitsUpToZero(text);
    return std::u16string(text, text + length);
}

}  // namespace kestravon::lib
