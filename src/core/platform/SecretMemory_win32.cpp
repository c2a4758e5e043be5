/*
 * Overwrites memory through SecureZeroMemory, whose writes survive optimisation.
 */
#include <windows.h>

#include "platform/SecretMemory.h"

namespace kestravon {

void wipeMemory(void* data, std::size_t size) noexcept { ::SecureZeroMemory(data, size); }

}  // namespace kestravon
