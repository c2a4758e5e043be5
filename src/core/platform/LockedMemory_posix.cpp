#include "platform/LockedMemory.h"
#include "platform/SecretMemory.h"

#include <pthread.h>
#include <sys/mman.h>

#include <algorithm>
#include <mutex>
#include <new>
#include <utility>
#include <vector>

namespace kestravon {
namespace {

struct Region {
    void* start;
    std::size_t size;
};

// Every live region, so that a child made with fork() (a command going to the background) locks its
// copy again: the system does not pass memory locks on to a child.
class LockedRegions {
public:
    static LockedRegions& all() {
        static LockedRegions regions;
        return regions;
    }

    void add(Region region) {
        const std::lock_guard guard(mutex_);
        regions_.push_back(region);
    }

    void remove(void* start) {
        const std::lock_guard guard(mutex_);
        std::erase_if(regions_, [start](const Region& region) { return region.start == start; });
    }

private:
    LockedRegions() { ::pthread_atfork(beforeFork, afterForkInParent, afterForkInChild); }

    // The mutex is held across fork(), so that the child's copy of the list is whole and its mutex free.
    static void beforeFork() { all().mutex_.lock(); }
    static void afterForkInParent() { all().mutex_.unlock(); }
    static void afterForkInChild() {
        LockedRegions& regions = all();
        for (const Region& region : regions.regions_) ::mlock(region.start, region.size);
        regions.mutex_.unlock();
    }

    std::mutex mutex_;
    std::vector<Region> regions_;
};

}  // namespace

LockedMemory::LockedMemory(std::size_t size) : size_(size) {
    // Memory of its own, so that locking and wiping it touch nothing else; anonymous pages start as zeros.
    start_ =
        ::mmap(nullptr, std::max<std::size_t>(size, 1), PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (start_ == MAP_FAILED) throw std::bad_alloc();
#if defined(MADV_DONTDUMP)
    ::madvise(start_, size_, MADV_DONTDUMP);
#endif
    // Without the right to lock memory (RLIMIT_MEMLOCK) the memory is still good, only not locked.
    ::mlock(start_, size_);
    LockedRegions::all().add({start_, size_});
}

LockedMemory::LockedMemory(LockedMemory&& other) noexcept
    : start_(std::exchange(other.start_, nullptr)), size_(std::exchange(other.size_, 0)) {}

LockedMemory::~LockedMemory() {
    if (start_ == nullptr) return;
    LockedRegions::all().remove(start_);
    wipeMemory(start_, size_);
    ::munlock(start_, size_);
    ::munmap(start_, std::max<std::size_t>(size_, 1));
}

}  // namespace kestravon
