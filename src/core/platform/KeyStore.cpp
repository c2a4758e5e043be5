/*
 * Builds the text of key store errors and decides which labels are accepted.
 */
#include "platform/KeyStore.h"

#include "platform/Utf8.h"

namespace kestravon {
namespace {

// The number is the cause's position in the enum: LabelTaken without detail gives "key store:
// cause 3".
std::string describedError(KeyStoreError::Cause cause, const std::string& detail) {
    std::string text = "key store: cause " + std::to_string(static_cast<int>(cause));
    return detail.empty() ? text : text + ": " + detail;
}

}  // namespace

KeyStoreError::KeyStoreError(Cause cause, std::string detail)
    : std::runtime_error(describedError(cause, detail)), cause_(cause), detail_(std::move(detail)) {}

bool isUsableKeyLabel(std::string_view label) {
    if (label.empty() || firstMalformedUtf8Byte(label)) return false;
    for (const char16_t unit : fromUtf8(label)) {
        // Checking single UTF-16 units is enough, as surrogates lie far above these ranges.
        if (unit < 0x20 || (unit >= 0x7F && unit <= 0x9F)) return false;  // C0, DEL and C1
    }
    return true;
}

}  // namespace kestravon
