#pragma once
// The head as a command finds it in the database: read once, padded with zero bytes, with the file's
// length at that moment.
#include <cstdint>
#include <span>

#include "platform/File.h"
#include "protect/ProtectedHead.h"

namespace kestravon {

struct DatabaseHead {
    ProtectedHead bytes{};  // zero beyond what was read, as the transform expects
    std::size_t bytesRead = 0;
    std::uint64_t fileLength = 0;

    std::span<const std::uint8_t> read() const { return std::span(bytes).first(bytesRead); }
};

// Throws FileError; EBUSY when the file changes length while it is read, which only a program that
// ignores the lock can do.
DatabaseHead readDatabaseHead(File& database);

}  // namespace kestravon
