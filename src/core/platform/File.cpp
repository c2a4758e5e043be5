#include "platform/File.h"

#include <string>
#include <string_view>
#include <utility>

namespace kestravon {

File::File(Handle handle, std::string path) : handle_(handle), path_(std::move(path)) {}

File::File(File&& other) noexcept : handle_(std::exchange(other.handle_, kClosed)), path_(std::move(other.path_)) {}

File& File::operator=(File&& other) noexcept {
    if (this != &other) {
        // The old handle must go first, or overwriting it would leak it.
        if (handle_ != kClosed) release(handle_);
        handle_ = std::exchange(other.handle_, kClosed);
        path_ = std::move(other.path_);
    }
    return *this;
}

File::~File() {
    if (handle_ != kClosed) release(handle_);
}

std::string folderOf(std::string_view path) {
    const std::size_t nameStart = fileNameOffset(path);
    if (nameStart == 0) return ".";
    const std::size_t separator = nameStart - 1;
    if (path[separator] == ':') return std::string(path.substr(0, nameStart));  // "C:" of "C:db.mdb"
    const std::string_view before = path.substr(0, separator);
    const bool root = before.empty() || (before.back() == ':' && fileNameOffset(before) == before.size());
    return std::string(path.substr(0, root ? nameStart : separator));
}

}  // namespace kestravon
