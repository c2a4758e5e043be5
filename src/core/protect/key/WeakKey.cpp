#include "protect/key/WeakKey.h"

#include <algorithm>

#include "platform/cp1251.h"

namespace kestravon {
namespace {

// The RC4 key schedule reads no more key bytes than it has state entries.
constexpr std::size_t kScheduledUnits = 256;

}  // namespace

std::size_t ownByteUnitCount(std::u16string_view keyString) {
    const std::u16string_view scheduled = keyString.substr(0, kScheduledUnits);
    return static_cast<std::size_t>(std::count_if(scheduled.begin(), scheduled.end(), cp1251::hasOwnByte));
}

bool isWeakKeyString(std::u16string_view keyString) { return ownByteUnitCount(keyString) < kStrongKeyOwnByteUnits; }

}  // namespace kestravon
