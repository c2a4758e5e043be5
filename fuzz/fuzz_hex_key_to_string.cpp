// HexKeyToString on any text: it either gives a key string whose every unit holds exactly the key bytes
// that the text's pieces spell, or fails at the first piece that spells none, and it never does anything
// else. The input's bytes are the text's units, little-endian in pairs.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

#include "FuzzCheck.h"
#include "protect/key/HexKeyToString.h"

namespace {

std::optional<unsigned> digitValue(char16_t unit) {
    if (unit >= u'0' && unit <= u'9') return unit - u'0';
    if ((unit | 0x20) >= u'a' && (unit | 0x20) <= u'f') return (unit | 0x20) - u'a' + 10;
    return std::nullopt;
}

struct ReferenceFailure {
    std::size_t position;
    std::optional<char16_t> unit;
};

// The key byte of piece i, or where it fails: written independently of the program's own parser.
std::optional<unsigned> referenceByte(std::u16string_view text, std::size_t i, ReferenceFailure& failure) {
    const std::size_t start = 2 * i;
    if (start >= text.size()) {
        failure = {start + 1, std::nullopt};
        return std::nullopt;
    }
    unsigned value = 0;
    for (std::size_t k = start; k < std::min(start + 2, text.size()); ++k) {
        const auto digit = digitValue(text[k]);
        if (!digit) {
            failure = {k + 1, text[k]};
            return std::nullopt;
        }
        value = value * 16 + *digit;
    }
    return value;
}

void checkText(std::u16string_view text) {
    // Rounding to nearest with ties to even is the floating-point default.
    const auto units = static_cast<std::size_t>(std::nearbyint(static_cast<double>(text.size()) / 4.0));
    std::optional<ReferenceFailure> expectedFailure;
    std::u16string expected(units, u'\0');
    for (std::size_t i = 0; i < 2 * units && !expectedFailure; ++i) {
        ReferenceFailure failure{};
        const auto byte = referenceByte(text, i, failure);
        if (!byte) {
            expectedFailure = failure;
            break;
        }
        expected[i / 2] = static_cast<char16_t>(expected[i / 2] | (*byte << (i % 2 == 0 ? 0 : 8)));
    }

    try {
        const std::u16string keyString = kestravon::HexKeyToString(text);
        KESTRAVON_FUZZ_CHECK(!expectedFailure);
        KESTRAVON_FUZZ_CHECK(keyString == expected);
    } catch (const kestravon::KeyTextError& failure) {
        KESTRAVON_FUZZ_CHECK(expectedFailure);
        KESTRAVON_FUZZ_CHECK(failure.position() == expectedFailure->position);
        KESTRAVON_FUZZ_CHECK(failure.badUnit() == expectedFailure->unit);
        KESTRAVON_FUZZ_CHECK(failure.textLength() == text.size());
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::u16string text(size / 2, u'\0');
    for (std::size_t i = 0; i < text.size(); ++i) {
        text[i] = static_cast<char16_t>(data[2 * i] | (data[2 * i + 1] << 8));
    }
    checkText(text);
    return 0;
}
