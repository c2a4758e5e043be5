#pragma once
// What the system gives for an open file: a Win32 HANDLE on Windows, a file descriptor elsewhere.

namespace kestravon {

#ifdef _WIN32
using SystemHandle = void*;
inline constexpr SystemHandle kNoSystemHandle = nullptr;
#else
using SystemHandle = int;
inline constexpr SystemHandle kNoSystemHandle = -1;
#endif

}  // namespace kestravon
