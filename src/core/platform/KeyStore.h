#pragma once
// The system's key store, where a user keeps keys under labels of their own choosing: the freedesktop
// Secret Service on Linux (GNOME Keyring, KeePassXC, KWallet and others serve it), the Credential
// Manager on Windows. Only keys that this program stored are seen, each under one label; the store's
// own tools show them as the program's and name their labels.
//
// Nothing here ever replaces a stored key, keeps a key anywhere but in the store, or asks the user
// anything: a store that would need the user's password first is reported as locked, and one that does
// not answer a request within kKeyStoreTimeLimit as that.
#include <chrono>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "platform/SecretMemory.h"

namespace kestravon {

// How long one request to the store may take, from reaching the store to its answer.
inline constexpr std::chrono::seconds kKeyStoreTimeLimit{5};

class KeyStoreError : public std::runtime_error {
public:
    enum class Cause {
        Unavailable,          // no key store to talk to (no D-Bus session, no Secret Service, no logon session)
        NoDefaultCollection,  // the store has no collection (keyring) that takes new keys by default
        Locked,               // a collection is locked, and unlocking it would need the user's password
        TimedOut,             // the store gave no answer within kKeyStoreTimeLimit
        LabelTaken,           // a key is stored under the label already
        NotFound,             // no key is stored under the label
        Ambiguous,            // several keys are stored under the label
        Failed,               // the store refused for another reason, which `detail` gives
    };

    // `detail` is the system's own description of what went wrong, as it gives it (may be empty).
    KeyStoreError(Cause cause, std::string detail);

    Cause cause() const { return cause_; }
    const std::string& detail() const { return detail_; }

private:
    Cause cause_;
    std::string detail_;
};

// Whether a label can name a stored key: UTF-8 text, not empty, without control characters (the key
// list shows one label a line). The functions below take only such labels (else std::invalid_argument).
bool isUsableKeyLabel(std::string_view label);

// Each of these throws KeyStoreError when the store cannot do what is asked. Where a locked collection
// could hide keys from the store's answer, a key that is not found and the list of labels are Locked.
bool hasStoredKey(std::string_view label);
// Throws NotFound, Ambiguous or Locked unless the store would give or delete the key under the label
// as it is: for a question before a deletion.
void requireStoredKey(std::string_view label);
// Refuses with LabelTaken a label that already has a key.
void storeKey(std::string_view label, std::u16string_view keyText);
SecretText loadStoredKey(std::string_view label);
// In the order of their UTF-8 bytes.
std::vector<std::string> storedKeyLabels();
void deleteStoredKey(std::string_view label);

}  // namespace kestravon
