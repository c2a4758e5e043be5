// The reader of a run's marker on any bytes: it accepts exactly the markers that the writer makes, byte
// for byte, and refuses everything else without reading past its input (see FuzzSealed.h for how it
// gets past the checksum).
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "FuzzCheck.h"
#include "FuzzSealed.h"
#include "protect/HeadJournal.h"
#include "protect/RunMarker.h"

namespace {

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
    static constexpr std::uint8_t kMagic[] = {'K', 'S', 'T', 'V', 'R', 'U', 'N', 'M'};
    kestravon::fuzz::checkAsGivenAndSealed(std::span(data, size), kMagic, 0, checkBytes);
    return 0;
}
