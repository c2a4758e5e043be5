#pragma once
// A key text too short to give a key string (fewer than three units, the empty text among them) gives
// no key at all: the cipher is left without one, its keystream is all zero, and a command would report
// success on a file that it left exactly as it was, readable by anyone. Every front end refuses such a
// text before it asks anything or touches a file.
#include <cstddef>
#include <string_view>

#include "protect/HeadCommandError.h"

namespace kestravon {

bool givesNoKey(std::u16string_view keyText);

class MissingKeyError : public HeadCommandError {
public:
    explicit MissingKeyError(std::size_t keyTextLength);
    std::size_t keyTextLength() const { return keyTextLength_; }

private:
    std::size_t keyTextLength_;
};

}  // namespace kestravon
