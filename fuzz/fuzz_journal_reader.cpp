// The journal reader on any bytes: it accepts exactly the journals that the writer makes, byte for byte,
// never takes one for a journal of an earlier version, and refuses everything else without reading past
// its input (see FuzzSealed.h for how it gets past the checksum; hashing only inputs that start like a
// journal keeps the runs fast).
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "FuzzCheck.h"
#include "FuzzSealed.h"
#include "protect/HeadJournal.h"

namespace {

void checkBytes(std::span<const std::uint8_t> bytes) {
    const auto journal = kestravon::decodeJournal(bytes);
    if (!journal) return;
    KESTRAVON_FUZZ_CHECK(!kestravon::isEarlierVersionJournal(bytes));
    KESTRAVON_FUZZ_CHECK(journal->newHeadPieces.size() == kestravon::headPiecesFor(journal->originalLength).size());
    const std::vector<std::uint8_t> written = kestravon::encodeJournal(*journal);
    KESTRAVON_FUZZ_CHECK(written.size() == bytes.size());
    KESTRAVON_FUZZ_CHECK(std::equal(written.begin(), written.end(), bytes.begin()));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static constexpr std::uint8_t kMagic[] = {'K', 'S', 'T', 'V', 'J', 'R', 'N', 'L'};
    static_assert(kestravon::kJournalChecksumSize == kestravon::fuzz::kChecksumSize);
    kestravon::fuzz::checkAsGivenAndSealed(std::span(data, size), kMagic, kestravon::kSmallestJournalSize, checkBytes);
    return 0;
}
