#include "platform/ReplacementFile.h"

#include <sys/stat.h>
#include <unistd.h>


#include <cerrno>
#include <random>

#include "platform/FileError.h"

namespace kestravon {
namespace {

unsigned permissionsFor(const std::string& target, unsigned permissionsForNewFile) {
    struct stat status {};
    if (::stat(target.c_str(), &status) == 0) return status.st_mode & 07777;
    return permissionsForNewFile;
}

// A name beside the target that no other file has: created exclusively, retried on a clash.
File createTemporaryBeside(const std::string& target, std::string& temporaryPath, unsigned permissions) {
    std::random_device seed;
    for (int attempt = 0;; ++attempt) {
        temporaryPath = target + ".kestravon-" + std::to_string(::getpid()) + "-" + std::to_string(seed() % 1000000);
        try {
            return File::createNew(temporaryPath, permissions);
        } catch (const FileError& failure) {
            if (failure.errorCode() != EEXIST || attempt == 16) throw;
        }
    }
}

}  // namespace

ReplacementFile::ReplacementFile(std::string target, unsigned permissionsForNewFile)
    : target_(std::move(target)),
      file_(createTemporaryBeside(target_, temporaryPath_, permissionsFor(target_, permissionsForNewFile))) {}

ReplacementFile::~ReplacementFile() {
    if (committed_) return;
    try {
        file_.close();
    } catch (const FileError&) {
        // The temporary file goes anyway.
    }
    ::unlink(temporaryPath_.c_str());
}

void ReplacementFile::commit() {
    file_.flush();
    file_.close();
    replaceFile(temporaryPath_, target_);
    committed_ = true;
    flushFolderOf(target_);
}

}  // namespace kestravon
