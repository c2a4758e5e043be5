// The journal reader on any bytes: it accepts exactly the journals that the writer makes, byte for byte,
// never takes one for a journal of an earlier version, and refuses everything else without reading past
// its input. An input that starts like a journal is read once more with a valid checksum put in its last
// 32 bytes, so that the fuzzer can get past the checksum to every other check; hashing only those keeps
// the runs fast.
#include <algorithm>
#include <cstddef>
#include <iterator>
#include <cstdint>
#include <span>
#include <vector>

#include "FuzzCheck.h"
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
    const std::span<const std::uint8_t> input(data, size);
    checkBytes(input);
    static constexpr std::uint8_t kMagic[] = {'K', 'S', 'T', 'V', 'J', 'R', 'N', 'L'};
    if (size >= kestravon::kSmallestJournalSize &&
        std::equal(std::begin(kMagic), std::end(kMagic), data)) {
        std::vector<std::uint8_t> sealed(input.begin(), input.end());
        const auto body = std::span<const std::uint8_t>(sealed).first(size - kestravon::kJournalChecksumSize);
        const kestravon::Sha256Digest checksum = kestravon::sha256(body);
        std::copy(checksum.begin(), checksum.end(), sealed.end() - kestravon::kJournalChecksumSize);
        checkBytes(sealed);
    }
    return 0;
}
