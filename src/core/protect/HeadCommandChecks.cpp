#include "protect/HeadCommandChecks.h"

#include "protect/AccessFile.h"
#include "protect/HexKeyToString.h"
#include "protect/WeakKey.h"

namespace kestravon {

bool protectConfirmed(Asking& asking, const DatabaseHead& original, std::u16string_view keyText) {
    using Kind = HeadQuestion::Kind;
    if (!looksLikePlainAccessFile(original.read()) && !asking.confirm({.kind = Kind::ProtectUnusualFile})) return false;
    if (original.fileLength < kProtectedHeadSize &&
        !asking.confirm({.kind = Kind::ProtectShortFile, .fileLength = original.fileLength})) {
        return false;
    }
    const std::u16string keyString = HexKeyToString(keyText);
    return !isWeakKeyString(keyString) ||
           asking.confirm({.kind = Kind::ProtectWithWeakKey, .ownByteUnits = ownByteUnitCount(keyString)});
}

bool unprotectConfirmed(Asking& asking, const DatabaseHead& original, const ProtectedHead& result) {
    using Kind = HeadQuestion::Kind;
    if (looksLikePlainAccessFile(original.read())) return asking.confirm({.kind = Kind::UnprotectPlainFile});
    if (!looksLikePlainAccessFile(result)) return asking.confirm({.kind = Kind::UnprotectGivesUnusualFile});
    return true;
}

}  // namespace kestravon
