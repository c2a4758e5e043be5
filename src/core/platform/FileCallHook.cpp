/*
 * Keeps one hook for the process and turns a nonzero code from it into a FileError with the same
 * operation and path.
 */
#include "platform/FileCallHook.h"

namespace kestravon {
namespace {

FileCallHook& installedHook() {
    // Built on first use.
    static FileCallHook hook;
    return hook;
}

}  // namespace

void setFileCallHook(FileCallHook hook) { installedHook() = std::move(hook); }

void passFileCallHook(FileOperation operation, const std::string& path) {
    const FileCallHook& hook = installedHook();
    if (!hook) return;
    if (const int errorCode = hook(operation, path); errorCode != 0) throw FileError(operation, path, errorCode);
}

}  // namespace kestravon
