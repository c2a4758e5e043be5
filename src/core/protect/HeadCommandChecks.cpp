/*
 * Puts up to two questions to the user about a head and a key, and treats the first refusal as
 * final. Each check passes silently when nothing is unusual, so a question appears for a doubtful
 * case alone.
 */
#include "protect/HeadCommandChecks.h"

#include "protect/AccessFile.h"

namespace kestravon {

bool fileCheckConfirmed(Asking& asking, const DatabaseHead& original) {
    using Kind = HeadQuestion::Kind;
    if (!looksLikePlainAccessFile(original.read()) && !asking.confirm({.kind = Kind::ProtectUnusualFile})) return false;
    // With a head of 65,536 bytes, a file of 4,096 bytes is asked about and one of exactly 65,536
    // is not.
    return original.fileLength >= kProtectedHeadSize ||
           asking.confirm({.kind = Kind::ProtectShortFile, .fileLength = original.fileLength});
}

bool protectConfirmed(Asking& asking, const DatabaseHead& original, const DerivedKey& key) {
    using Kind = HeadQuestion::Kind;
    if (!fileCheckConfirmed(asking, original)) return false;
    return !key.isWeak() || asking.confirm({.kind = Kind::ProtectWithWeakKey, .ownByteUnits = key.ownByteUnits()});
}

bool unprotectConfirmed(Asking& asking, const DatabaseHead& original, const ProtectedHead& result) {
    using Kind = HeadQuestion::Kind;
    if (looksLikePlainAccessFile(original.read())) return asking.confirm({.kind = Kind::UnprotectPlainFile});
    if (!looksLikePlainAccessFile(result)) return asking.confirm({.kind = Kind::UnprotectGivesUnusualFile});
    return true;
}

}  // namespace kestravon
