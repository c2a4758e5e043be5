#pragma once
#include <string>

namespace kestravon {

// The folder of the running program's file, without a trailing separator.
std::u16string executableFolder();

}  // namespace kestravon
