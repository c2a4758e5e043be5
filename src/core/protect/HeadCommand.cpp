#include "protect/HeadCommand.h"

#include <span>

#include "platform/File.h"

namespace kestravon {
namespace {

struct OriginalHead {
    ProtectedHead bytes{};  // zero beyond what was read, as the transform expects
    std::size_t bytesRead = 0;
    std::uint64_t fileLength = 0;
};

OriginalHead readHead(File& file) {
    OriginalHead original;
    original.fileLength = file.size();
    original.bytesRead = file.readAt(0, original.bytes);
    return original;
}

void writeHead(File& file, const ProtectedHead& head) {
    file.writeAt(0, head);
    file.flush();
}

// Puts back exactly the bytes and the length the file had; false when even that fails.
bool restoreHead(File& file, const OriginalHead& original) {
    try {
        file.writeAt(0, std::span(original.bytes).first(original.bytesRead));
        if (original.fileLength < kProtectedHeadSize) file.truncate(original.fileLength);
        file.flush();
        return true;
    } catch (const FileError&) {
        return false;
    }
}

}  // namespace

void runHeadCommand(const std::string& path, std::u16string_view keyText, HeadDirection direction) {
    if (path.empty()) throw NoDatabasePathError();
    if (pathKind(path) == PathKind::Missing) throw MissingDatabaseError(path);

    File file = File::open(path, File::Access::ReadWrite);
    const OriginalHead original = readHead(file);
    ProtectedHead head = original.bytes;
    cipherHead(head, keyText, direction);

    try {
        writeHead(file, head);
    } catch (const FileError& failure) {
        throw HeadWriteError(failure, restoreHead(file, original));
    }
}

}  // namespace kestravon
