#include "platform/ReplacementFile.h"

#include <cerrno>
#include <cstdio>
#include <random>

#include "platform/FileError.h"

namespace kestravon {
namespace {

std::string randomSuffix(std::random_device& source) {
    char digits[17];
    std::snprintf(digits, sizeof digits, "%08x%08x", static_cast<unsigned>(source()), static_cast<unsigned>(source()));
    return digits;
}

}  // namespace

// A name beside the target that no other file has: created exclusively, retried on a clash.
File ReplacementFile::createTemporaryBeside(const std::string& target, std::string& temporaryPath,
                                            unsigned permissionsForNewFile) {
    std::random_device source;
    for (int attempt = 0;; ++attempt) {
        temporaryPath = target + ".kestravon-" + randomSuffix(source);
        try {
            return createKeepingTarget(target, temporaryPath, permissionsForNewFile);
        } catch (const FileError& failure) {
            if (failure.errorCode() != EEXIST || attempt == 16) throw;
        }
    }
}

ReplacementFile::ReplacementFile(std::string target, unsigned permissionsForNewFile)
    : target_(std::move(target)), file_(createTemporaryBeside(target_, temporaryPath_, permissionsForNewFile)) {}

ReplacementFile::~ReplacementFile() {
    if (committed_) return;
    try {
        file_.close();
    } catch (const FileError&) {
        // The temporary file goes anyway.
    }
    discardTemporary(temporaryPath_);
}

void ReplacementFile::commit() {
    file_.flush();
    file_.close();
    replaceFile(temporaryPath_, target_);
    committed_ = true;
    flushFolderOf(target_);
}

}  // namespace kestravon
