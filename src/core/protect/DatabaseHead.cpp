/*
 * Reads the start of a database and its length as one consistent pair, or throws.
 */
#include "protect/DatabaseHead.h"

#include <algorithm>
#include <cerrno>

#include "platform/FileError.h"

namespace kestravon {

DatabaseHead readDatabaseHead(File& database) {
    DatabaseHead head;
    head.fileLength = database.size();
    head.bytesRead = database.readAt(0, head.bytes);
    // A 100-byte file must give 100 bytes, a longer one the whole head.
    if (head.bytesRead != std::min<std::uint64_t>(head.fileLength, kProtectedHeadSize)) {
        throw FileError(FileOperation::Read, database.path(), EBUSY);
    }
    return head;
}

}  // namespace kestravon
