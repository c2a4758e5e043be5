// The reader of a run's marker on any bytes: it accepts exactly the markers that the writer makes, byte
// for byte, and refuses everything else without reading past its input. An input that starts like a
// marker is read once more with a valid checksum put in its last 32 bytes, so that the fuzzer can get past
// the checksum to every other check.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <span>
#include <vector>

#include "FuzzCheck.h"
#include "protect/HeadJournal.h"
#include "protect/RunMarker.h"

namespace {

constexpr std::size_t kChecksumSize = 32;

void checkBytes(std::span<const std::uint8_t> bytes) {
    const auto marker = kestravon::decodeRunMarker(bytes);
    if (!marker) return;
    KESTRAVON_FUZZ_CHECK(marker->protectedHeadPieces.size() == kestravon::headPiecesFor(marker->length).size());
    const std::vector<std::uint8_t> written = kestravon::encodeRunMarker(*marker);
    KESTRAVON_FUZZ_CHECK(written.size() == bytes.size());
    KESTRAVON_FUZZ_CHECK(std::equal(written.begin(), written.end(), bytes.begin()));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::span<const std::uint8_t> input(data, size);
    checkBytes(input);
    static constexpr std::uint8_t kMagic[] = {'K', 'S', 'T', 'V', 'R', 'U', 'N', 'M'};
    if (size >= std::size(kMagic) + kChecksumSize && std::equal(std::begin(kMagic), std::end(kMagic), data)) {
        std::vector<std::uint8_t> sealed(input.begin(), input.end());
        const auto body = std::span<const std::uint8_t>(sealed).first(size - kChecksumSize);
        const kestravon::Sha256Digest checksum = kestravon::sha256(body);
        std::copy(checksum.begin(), checksum.end(), sealed.end() - kChecksumSize);
        checkBytes(sealed);
    }
    return 0;
}
