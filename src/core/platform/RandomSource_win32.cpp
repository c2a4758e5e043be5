#include <windows.h>
// after windows.h, which it needs
#include <bcrypt.h>

#include <algorithm>
#include <cerrno>
#include <limits>

#include "platform/RandomSource.h"

namespace kestravon {
namespace {

// One call takes at most a ULONG's worth; the caller asks again for the rest.
constexpr std::size_t kLargestRequest = std::numeric_limits<ULONG>::max() / 2;

}  // namespace

// The system's preferred generator, which Windows keeps seeded; no algorithm handle is needed.
long askSystemForRandomBytes(std::uint8_t* buffer, std::size_t length) {
    const auto asked = static_cast<ULONG>(std::min(length, kLargestRequest));
    const NTSTATUS status = ::BCryptGenRandom(nullptr, buffer, asked, BCRYPT_USE_SYSTEM_PREFERRED_RNG);
    if (status < 0) {
        errno = EIO;  // an NTSTATUS has no errno value; the only way it fails is the system's own fault
        return -1;
    }
    return static_cast<long>(asked);
}

}  // namespace kestravon
