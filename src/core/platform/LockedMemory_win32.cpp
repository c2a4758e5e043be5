#include <windows.h>

#include <algorithm>
#include <new>
#include <utility>

#include "platform/LockedMemory.h"
#include "platform/SecretMemory.h"

namespace kestravon {

LockedMemory::LockedMemory(std::size_t size) : size_(size) {
    // Pages of their own, which the system gives cleared; a crash dump is the system's and not ours to limit.
    start_ = ::VirtualAlloc(nullptr, std::max<std::size_t>(size, 1), MEM_COMMIT | MEM_RESERVE, PAGE_READWRITE);
    if (start_ == nullptr) throw std::bad_alloc();
    // Without room in the process's working set the memory is still good, only not locked.
    ::VirtualLock(start_, size_);
}

LockedMemory::LockedMemory(LockedMemory&& other) noexcept
    : start_(std::exchange(other.start_, nullptr)), size_(std::exchange(other.size_, 0)) {}

LockedMemory::~LockedMemory() {
    if (start_ == nullptr) return;
    wipeMemory(start_, size_);
    ::VirtualUnlock(start_, size_);
    ::VirtualFree(start_, 0, MEM_RELEASE);
}

}  // namespace kestravon
