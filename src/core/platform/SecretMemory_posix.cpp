/*
 * Overwrites memory through explicit_bzero, whose writes survive optimisation.
 */
#include <string.h>

#include "platform/SecretMemory.h"

namespace kestravon {

void wipeMemory(void* data, std::size_t size) noexcept { ::explicit_bzero(data, size); }

}  // namespace kestravon
