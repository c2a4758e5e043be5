#pragma once
// Base64 written out step by step in the plainest way, to check the fast codec against.
#include <optional>
#include <string>

#include "TestFiles.h"

namespace kestravon::test {

std::u16string referenceBase64Text(const Bytes& bytes);
// Nothing when no character is left once the CR LF pairs and "=" are taken out.
std::optional<Bytes> referenceBase64Bytes(std::u16string_view text);

// The text for a test message, with CR and LF shown as \r and \n.
std::string printable(std::u16string_view text);

}  // namespace kestravon::test
