#include <sys/random.h>

#include "platform/RandomSource.h"

namespace kestravon {

// getrandom waits until the kernel's generator is seeded and then never blocks.
long askSystemForRandomBytes(std::uint8_t* buffer, std::size_t length) { return ::getrandom(buffer, length, 0); }

}  // namespace kestravon
