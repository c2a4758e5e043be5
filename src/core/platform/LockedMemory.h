#pragma once
// Memory for a secret that a long-running command keeps: kept out of swap and out of core dumps where
// the system allows it, and wiped before it is given back.
#include <cstddef>
#include <cstdint>
#include <span>

namespace kestravon {

class LockedMemory {
public:
    // Zero-filled memory of this many bytes. Throws std::bad_alloc when there is none; a system that
    // refuses to lock it (for want of the right to) still gives it. POSIX systems do not pass the lock on
    // to a child process, so a child made with fork() (a command going to the background) locks its copy
    // again.
    explicit LockedMemory(std::size_t size);
    LockedMemory(LockedMemory&& other) noexcept;
    LockedMemory& operator=(LockedMemory&&) = delete;
    LockedMemory(const LockedMemory&) = delete;
    LockedMemory& operator=(const LockedMemory&) = delete;
    ~LockedMemory();

    std::span<std::uint8_t> bytes() { return {static_cast<std::uint8_t*>(start_), size_}; }
    std::span<const std::uint8_t> bytes() const { return {static_cast<const std::uint8_t*>(start_), size_}; }

private:
    void* start_ = nullptr;
    std::size_t size_ = 0;
};

}  // namespace kestravon
