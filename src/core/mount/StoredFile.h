#pragma once
// The real file under a mounted database, as MountedDatabase uses it: the database's own file while it is
// served, or any other holder of bytes that behaves like one (the fuzz target keeps them in memory), so
// that the reckoning of which bytes are ciphered where is one piece of code whatever holds them.
#include <cstddef>
#include <cstdint>
#include <span>

#include "platform/File.h"

namespace kestravon {

class StoredFile {
public:
    virtual ~StoredFile() = default;
    // Reads until the span is full or the file ends; returns the number of bytes read.
    virtual std::size_t readAt(std::uint64_t offset, std::span<std::uint8_t> bytes) = 0;
    // Writes every byte or throws, growing the file with zero bytes up to the offset where it is shorter.
    virtual void writeAt(std::uint64_t offset, std::span<const std::uint8_t> bytes) = 0;
    virtual std::uint64_t size() = 0;
    // Cuts the file to the length, or grows it to it with zero bytes.
    virtual void truncate(std::uint64_t length) = 0;
    virtual void flush() = 0;
};

// The database's file itself; every call may throw FileError.
class StoredSystemFile final : public StoredFile {
public:
    explicit StoredSystemFile(File file) : file_(std::move(file)) {}

    std::size_t readAt(std::uint64_t offset, std::span<std::uint8_t> bytes) override {
        return file_.readAt(offset, bytes);
    }
    void writeAt(std::uint64_t offset, std::span<const std::uint8_t> bytes) override { file_.writeAt(offset, bytes); }
    std::uint64_t size() override { return file_.size(); }
    void truncate(std::uint64_t length) override { file_.truncate(length); }
    void flush() override { file_.flush(); }

private:
    File file_;
};

}  // namespace kestravon
