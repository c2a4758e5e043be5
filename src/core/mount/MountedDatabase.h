#pragma once
// A protected database as a plain file, for a served folder: reading deciphers the bytes of the head
// where they stand, writing enciphers the written bytes of the head before they reach the real file,
// and every byte after the head passes as it is. Every completed write is in the real file at once, so
// the real file is a protected file of what was written whenever the process ends; the plain head is
// never written anywhere.
//
// Where the real file is shorter than the head (only after a truncation), a part of the head that the
// file grows over holds the keystream itself, the protected form of zero bytes, as the head of a grown
// plain file holds zero bytes.
#include <memory>
#include <shared_mutex>

#include "mount/HeadKeystream.h"
#include "mount/StoredFile.h"
#include "platform/File.h"
#include "platform/ServedFolder.h"

namespace kestravon {

class MountedDatabase final : public ServedFile {
public:
    // database: opened for reading and writing, locked for as long as it is served.
    MountedDatabase(File database, HeadKeystream keystream);
    // The same over any stored file; the keystream may serve several at once.
    MountedDatabase(std::unique_ptr<StoredFile> database, std::shared_ptr<const HeadKeystream> keystream);

    std::size_t read(std::uint64_t offset, std::span<std::uint8_t> bytes) override;
    void write(std::uint64_t offset, std::span<const std::uint8_t> bytes) override;
    void truncate(std::uint64_t length) override;
    void flush() override;

private:
    void writeProtected(std::uint64_t offset, std::span<const std::uint8_t> bytes);
    // Gives the head's bytes between the two offsets the protected form of zero bytes.
    void protectZerosBetween(std::uint64_t from, std::uint64_t to);

    std::unique_ptr<StoredFile> database_;
    std::shared_ptr<const HeadKeystream> keystream_;
    // Held shared by writes and exclusively by what changes the length while the file is shorter than
    // the head, so that no write leaves a gap of unprotected zero bytes in the head.
    std::shared_mutex lengthChange_;
    bool shorterThanHead_;
};

}  // namespace kestravon
