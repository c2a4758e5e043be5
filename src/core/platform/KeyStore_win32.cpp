// The key store of Windows: the user's Credential Manager, one generic credential a key, named
// "Kestravon:" and the label. Windows compares these names without regard to case.
#include <windows.h>
// after windows.h, which it needs
#include <wincred.h>

#include <algorithm>
#include <future>
#include <memory>
#include <thread>

#include "platform/KeyStore.h"
#include "platform/WindowsPath.h"

namespace kestravon {
namespace {

using Cause = KeyStoreError::Cause;

constexpr std::wstring_view kTargetPrefix = L"Kestravon:";

// The system gives every credential with its secret; that is wiped before the memory goes back.
void wipeSecretOf(const CREDENTIALW& credential) {
    if (credential.CredentialBlob != nullptr) wipeMemory(credential.CredentialBlob, credential.CredentialBlobSize);
}

struct CredentialRelease {
    void operator()(CREDENTIALW* credential) const {
        wipeSecretOf(*credential);
        ::CredFree(credential);
    }
};

struct CredentialListRelease {
    DWORD count = 0;
    void operator()(PCREDENTIALW* credentials) const {
        for (DWORD i = 0; i < count; ++i) wipeSecretOf(*credentials[i]);
        ::CredFree(credentials);
    }
};

void requireUsable(std::string_view label) {
    if (!isUsableKeyLabel(label)) throw std::invalid_argument("not a usable key label");
}

std::wstring targetName(std::string_view label) { return std::wstring(kTargetPrefix) + windowsPath(label); }

[[noreturn]] void failWithLastError() {
    const DWORD code = ::GetLastError();
    // A logon without a profile of its own (a service, a network logon) has no credentials to keep.
    const Cause cause = code == ERROR_NO_SUCH_LOGON_SESSION ? Cause::Unavailable : Cause::Failed;
    throw KeyStoreError(cause, "Windows error " + std::to_string(code));
}

// The stored credential under the label; nothing when there is none.
std::unique_ptr<CREDENTIALW, CredentialRelease> readCredential(std::string_view label) {
    PCREDENTIALW credential = nullptr;
    if (!::CredReadW(targetName(label).c_str(), CRED_TYPE_GENERIC, 0, &credential)) {
        if (::GetLastError() == ERROR_NOT_FOUND) return nullptr;
        failWithLastError();
    }
    return std::unique_ptr<CREDENTIALW, CredentialRelease>(credential);
}

void requireCredential(const std::string& label) {
    if (readCredential(label) == nullptr) throw KeyStoreError(Cause::NotFound, {});
}

void writeCredential(const std::string& label, std::u16string_view keyText) {
    // CredWriteW replaces whatever is stored under the name, so it is asked for only when nothing is.
    if (readCredential(label) != nullptr) throw KeyStoreError(Cause::LabelTaken, {});
    std::wstring target = targetName(label);
    CREDENTIALW credential{};
    credential.Type = CRED_TYPE_GENERIC;
    credential.TargetName = target.data();
    // The key text as UTF-16 units, as Windows keeps passwords; the system copies it.
    credential.CredentialBlobSize = static_cast<DWORD>(keyText.size() * sizeof(char16_t));
    credential.CredentialBlob = reinterpret_cast<LPBYTE>(const_cast<char16_t*>(keyText.data()));
    // For this user on this computer, also after logging off; not carried to other computers.
    credential.Persist = CRED_PERSIST_LOCAL_MACHINE;
    if (!::CredWriteW(&credential, 0)) failWithLastError();
}

SecretText readKeyText(const std::string& label) {
    const auto credential = readCredential(label);
    if (credential == nullptr) throw KeyStoreError(Cause::NotFound, {});
    const std::size_t size = credential->CredentialBlobSize;
    if (size % sizeof(char16_t) != 0) throw KeyStoreError(Cause::Failed, "the stored key is not UTF-16 text");
    std::u16string text(size / sizeof(char16_t), u'\0');
    std::copy_n(credential->CredentialBlob, size, reinterpret_cast<BYTE*>(text.data()));
    return SecretText(std::move(text));
}

std::vector<std::string> listLabels() {
    DWORD count = 0;
    PCREDENTIALW* found = nullptr;
    std::wstring filter = std::wstring(kTargetPrefix) + L"*";
    if (!::CredEnumerateW(filter.c_str(), 0, &count, &found)) {
        if (::GetLastError() == ERROR_NOT_FOUND) return {};
        failWithLastError();
    }
    const std::unique_ptr<PCREDENTIALW, CredentialListRelease> held(found, CredentialListRelease{count});
    std::vector<std::string> labels;
    for (DWORD i = 0; i < count; ++i) {
        const std::wstring_view target = found[i]->TargetName;
        if (found[i]->Type != CRED_TYPE_GENERIC || target.size() <= kTargetPrefix.size()) continue;
        const std::string label = utf8FromWindows(target.substr(kTargetPrefix.size()));
        if (isUsableKeyLabel(label)) labels.push_back(label);
    }
    std::sort(labels.begin(), labels.end());
    return labels;
}

// One request to the Credential Manager on a thread of its own, waited for no longer than the time
// limit. The request owns what it works with, so that one which does not end in time can be left to end
// with the process.
template <typename Request>
auto withinTimeLimit(Request request) -> decltype(request()) {
    using Answer = decltype(request());
    auto task = std::make_shared<std::packaged_task<Answer()>>(std::move(request));
    std::future<Answer> answer = task->get_future();
    std::thread([task] { (*task)(); }).detach();
    if (answer.wait_for(kKeyStoreTimeLimit) != std::future_status::ready) throw KeyStoreError(Cause::TimedOut, {});
    return answer.get();
}

}  // namespace

bool hasStoredKey(std::string_view label) {
    requireUsable(label);
    return withinTimeLimit([label = std::string(label)] { return readCredential(label) != nullptr; });
}

void requireStoredKey(std::string_view label) {
    requireUsable(label);
    withinTimeLimit([label = std::string(label)] { requireCredential(label); });
}

void storeKey(std::string_view label, std::u16string_view keyText) {
    requireUsable(label);
    // The request's own copy of the key, wiped when the request goes.
    auto key = std::make_shared<SecretText>(std::u16string(keyText));
    withinTimeLimit([label = std::string(label), key] { writeCredential(label, key->view()); });
}

SecretText loadStoredKey(std::string_view label) {
    requireUsable(label);
    return withinTimeLimit([label = std::string(label)] { return readKeyText(label); });
}

std::vector<std::string> storedKeyLabels() {
    return withinTimeLimit([] { return listLabels(); });
}

void deleteStoredKey(std::string_view label) {
    requireUsable(label);
    withinTimeLimit([label = std::string(label)] {
        // Asked first, since Windows and Wine do not agree on the error for a name that has nothing.
        requireCredential(label);
        if (!::CredDeleteW(targetName(label).c_str(), CRED_TYPE_GENERIC, 0)) failWithLastError();
    });
}

}  // namespace kestravon
