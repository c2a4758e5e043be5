#include "platform/FileCallHook.h"

#include <utility>

namespace kestravon {
namespace {

FileCallHook& installedHook() {
    // Built on first use.
    static FileCallHook hook;
    return hook;
}

}  // namespace

FileCallHookScope::FileCallHookScope(FileCallHook hook) : hidden_(std::exchange(installedHook(), std::move(hook))) {}

FileCallHookScope::~FileCallHookScope() { installedHook() = std::move(hidden_); }

void passFileCallHook(FileOperation operation, const std::string& path) {
    const FileCallHook& hook = installedHook();
    if (!hook) return;
    if (const int errorCode = hook(operation, path); errorCode != 0) throw FileError(operation, path, errorCode);
}

}  // namespace kestravon
