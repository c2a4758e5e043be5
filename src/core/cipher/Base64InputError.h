#pragma once
#include <stdexcept>

namespace kestravon {

// Base64 text that holds no character once the line breaks and "=" are taken out.
class Base64InputError : public std::runtime_error {
public:
    Base64InputError() : std::runtime_error("the Base64 text holds no characters to decode") {}
};

}  // namespace kestravon
