/*
 * Translates between the plain bytes that callers see and the ciphered head in the stored file.
 * Reads decipher after fetching, and writes encipher a copy before storing. A flag, guarded by the
 * lock, tells whether the file ends inside the head: if not, writes run side by side; if so, each
 * runs alone, because it may have to fill a gap.
 */
#include "mount/MountedDatabase.h"

#include <algorithm>
#include <mutex>
#include <vector>

#include "protect/ProtectedHead.h"

namespace kestravon {

MountedDatabase::MountedDatabase(File database, HeadKeystream keystream)
    : MountedDatabase(std::make_unique<StoredSystemFile>(std::move(database)),
                      std::make_shared<const HeadKeystream>(std::move(keystream))) {}

MountedDatabase::MountedDatabase(std::unique_ptr<StoredFile> database, std::shared_ptr<const HeadKeystream> keystream)
    : database_(std::move(database)), keystream_(std::move(keystream)) {
    shorterThanHead_ = database_->size() < kProtectedHeadSize;
}

std::size_t MountedDatabase::read(std::uint64_t offset, std::span<std::uint8_t> bytes) {
    const std::size_t count = database_->readAt(offset, bytes);
    // Only the bytes read are deciphered; the rest of the caller's span is left alone.
    keystream_->apply(offset, bytes.first(count));
    return count;
}

void MountedDatabase::write(std::uint64_t offset, std::span<const std::uint8_t> bytes) {
    // Writing nothing leaves the file as it is, also where the offset lies beyond its end.
    if (bytes.empty()) return;
    {
        const std::shared_lock sharing(lengthChange_);
        if (!shorterThanHead_) {
            writeProtected(offset, bytes);
            return;
        }
    }
    // A shared lock cannot be upgraded, so it is released first. Another write may grow the file
    // in between, which is why the size is asked for only now.
    const std::unique_lock changing(lengthChange_);
    const std::uint64_t length = database_->size();
    // With 100 bytes stored and a write at 300, both inside the head, bytes 100 to 299 are filled
    // first; raw zeros there would read back as keystream.
    if (offset > length) protectZerosBetween(length, offset);
    writeProtected(offset, bytes);
    shorterThanHead_ = std::max(length, offset + bytes.size()) < kProtectedHeadSize;
}

void MountedDatabase::truncate(std::uint64_t length) {
    const std::unique_lock changing(lengthChange_);
    const std::uint64_t before = database_->size();
    database_->truncate(length);
    shorterThanHead_ = length < kProtectedHeadSize;
    if (length > before) protectZerosBetween(before, length);
}

void MountedDatabase::flush() { database_->flush(); }

void MountedDatabase::writeProtected(std::uint64_t offset, std::span<const std::uint8_t> bytes) {
    if (offset >= kProtectedHeadSize) {
        database_->writeAt(offset, bytes);
        return;
    }
    // The whole range in one write, as the program wrote it, also where it reaches beyond the head.
    std::vector<std::uint8_t> enciphered(bytes.begin(), bytes.end());
    keystream_->apply(offset, enciphered);
    database_->writeAt(offset, enciphered);
}

void MountedDatabase::protectZerosBetween(std::uint64_t from, std::uint64_t to) {
    const std::uint64_t end = std::min<std::uint64_t>(to, kProtectedHeadSize);
    // Also keeps the subtraction below from wrapping round when the gap starts beyond the head.
    if (from >= end) return;
    std::vector<std::uint8_t> protectedZeros(end - from);
    keystream_->copyTo(from, protectedZeros);
    database_->writeAt(from, protectedZeros);
}

}  // namespace kestravon
