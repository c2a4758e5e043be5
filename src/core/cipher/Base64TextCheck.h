#pragma once
// Whether a file is Base64 text at all, before its bytes are decoded. The class's decoder reads every
// character, giving one outside the alphabet the value 0, so that a binary file or ordinary prose
// "decodes" into bytes all the same; a command that deciphers a whole Base64 file checks first that it
// holds only the alphabet, "=" and CR LF line breaks, which is all that Base64 text as the program writes
// it holds. Such text decodes exactly as the class decodes it.
#include <cstdint>
#include <span>
#include <stdexcept>

namespace kestravon {

// The first byte that Base64 text does not hold, by its offset from the start of the text.
class NotBase64TextError : public std::runtime_error {
public:
    NotBase64TextError(std::uint64_t offset, std::uint8_t byte);

    std::uint64_t offset() const { return offset_; }
    std::uint8_t byte() const { return byte_; }

private:
    std::uint64_t offset_;
    std::uint8_t byte_;
};

// Checks the text piece by piece, in order; a CR at the end of one piece may find its LF in the next.
class Base64TextCheck {
public:
    // Throws NotBase64TextError at the first byte that is neither of the alphabet, nor "=", nor the CR or
    // the LF of a CR LF pair.
    void check(std::span<const std::uint8_t> piece);
    // The text ends here: a CR that no LF followed is refused too.
    void finish() const;

private:
    std::uint64_t offset_ = 0;  // of the piece's first byte
    bool carriageReturnWaiting_ = false;
};

}  // namespace kestravon
