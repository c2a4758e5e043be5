#include "platform/ReplacementFile.h"

#include <cerrno>
#include <cstdio>
#include <random>

#include "platform/FileError.h"

namespace kestravon {
namespace {

constexpr std::string_view kTemporaryInfix = ".kestravon-";
constexpr std::size_t kSuffixDigits = 16;

std::string randomSuffix(std::random_device& source) {
    char digits[kSuffixDigits + 1];
    std::snprintf(digits, sizeof digits, "%08x%08x", static_cast<unsigned>(source()), static_cast<unsigned>(source()));
    return digits;
}

// What a file system that keeps no locks answers.
bool locksUnavailable(int errorCode) {
    return errorCode == ENOLCK || errorCode == ENOSYS || errorCode == EOPNOTSUPP || errorCode == EINVAL;
}

bool isSuffixDigit(char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'); }

}  // namespace

bool ReplacementFile::isTemporaryOf(std::string_view name, std::string_view targetName) {
    if (name.size() != targetName.size() + kTemporaryInfix.size() + kSuffixDigits) return false;
    if (name.substr(0, targetName.size()) != targetName) return false;
    if (name.substr(targetName.size(), kTemporaryInfix.size()) != kTemporaryInfix) return false;
    for (const char c : name.substr(targetName.size() + kTemporaryInfix.size())) {
        if (!isSuffixDigit(c)) return false;
    }
    return true;
}

// False when the new file is locked already: another program's clean-up found it between its creation
// and its lock, and removes it. A file system without locks lets the file be written unlocked, and no
// clean-up removes it meanwhile, since none can lock it either.
bool ReplacementFile::lockTemporary(File& file, const std::string& temporaryPath) {
    try {
        return file.tryLockExclusive();
    } catch (const FileError& failure) {
        if (locksUnavailable(failure.errorCode())) return true;
        discardTemporary(temporaryPath);
        throw;
    }
}

// A name beside the target that no other file has: created exclusively, retried on a clash or when
// another program's clean-up took it.
File ReplacementFile::createTemporaryBeside(const std::string& target, std::string& temporaryPath,
                                            TemporaryFileRegistration& registration, unsigned permissionsForNewFile) {
    refuseUnlessReplaceable(target);
    removeStaleTemporaries(target);
    std::random_device source;
    for (int attempt = 0;; ++attempt) {
        temporaryPath = target + std::string(kTemporaryInfix) + randomSuffix(source);
        registration.begin(temporaryPath);
        try {
            File file = createTemporary(target, temporaryPath, permissionsForNewFile);
            if (lockTemporary(file, temporaryPath)) return file;
            if (attempt == 16) throw FileError(FileOperation::Open, temporaryPath, EEXIST);
        } catch (const FileError& failure) {
            registration.end();
            if (failure.errorCode() != EEXIST || attempt == 16) throw;
        }
    }
}

ReplacementFile::ReplacementFile(std::string target, unsigned permissionsForNewFile)
    : target_(std::move(target)),
      permissionsForNewFile_(permissionsForNewFile),
      file_(createTemporaryBeside(target_, temporaryPath_, registration_, permissionsForNewFile)) {}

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
    refuseUnlessReplaceable(target_);
    keepTargetAttributes();
    file_.flush();
    file_.close();
    replaceFile(temporaryPath_, target_);
    committed_ = true;
    registration_.end();
    flushFolderOf(target_);
}

}  // namespace kestravon
