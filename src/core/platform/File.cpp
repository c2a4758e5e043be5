/*
 * Gives each handle a single owner: a move leaves kClosed in the source, so its destructor
 * releases nothing.
 */
#include "platform/File.h"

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

}  // namespace kestravon
