#include "platform/RandomSource.h"

#include <cerrno>
#include <cstring>
#include <string>

namespace kestravon {

RandomSourceError::RandomSourceError(int errorCode)
    : std::runtime_error(std::string("no random bytes from the system: ") + std::strerror(errorCode)),
      errorCode_(errorCode) {}

SystemRandomSource::SystemRandomSource() : request_(askSystemForRandomBytes) {}

SystemRandomSource::SystemRandomSource(RandomRequest request) : request_(std::move(request)) {}

void SystemRandomSource::fill(std::span<std::uint8_t> bytes) {
    std::size_t filled = 0;
    // A request may be interrupted by a signal or answered with fewer bytes than asked (large
    // requests are); ask again for the rest.
    while (filled < bytes.size()) {
        errno = 0;
        const long given = request_(bytes.data() + filled, bytes.size() - filled);
        if (given < 0 && errno == EINTR) continue;
        if (given < 0) throw RandomSourceError(errno != 0 ? errno : EIO);
        // No progress at all would repeat forever.
        if (given == 0) throw RandomSourceError(EIO);
        filled += static_cast<std::size_t>(given);
    }
}

}  // namespace kestravon
