#include "platform/LockedMemory.h"

#include <gtest/gtest.h>

#include <algorithm>

#ifdef __linux__
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#endif

namespace kestravon {
namespace {

TEST(LockedMemoryTest, StartsAsZerosOfTheSizeAsked) {
    LockedMemory memory(65536);
    ASSERT_EQ(memory.bytes().size(), 65536u);
    EXPECT_TRUE(std::all_of(memory.bytes().begin(), memory.bytes().end(), [](std::uint8_t b) { return b == 0; }));
    std::fill(memory.bytes().begin(), memory.bytes().end(), 0xA5);  // every byte may be written
}

TEST(LockedMemoryTest, MovingHandsOverTheSameBytes) {
    LockedMemory first(100);
    first.bytes()[7] = 42;
    const std::uint8_t* where = first.bytes().data();
    LockedMemory second(std::move(first));
    EXPECT_EQ(second.bytes().data(), where);
    EXPECT_EQ(second.bytes()[7], 42);
    EXPECT_TRUE(first.bytes().empty());
}

#ifdef __linux__
// The flags that the kernel lists for the mapping that starts at this address ("lo" locked, "dd" left out
// of core dumps), from /proc/self/smaps.
std::string mappingFlags(const void* start) {
    char address[32];
    std::snprintf(address, sizeof address, "%lx-", reinterpret_cast<unsigned long>(start));
    std::ifstream smaps("/proc/self/smaps");
    bool inMapping = false;
    for (std::string line; std::getline(smaps, line);) {
        if (line.rfind(address, 0) == 0) inMapping = true;
        if (inMapping && line.rfind("VmFlags:", 0) == 0) return line;
    }
    return {};
}

bool hasFlag(const std::string& flags, const std::string& flag) {
    std::istringstream words(flags);
    for (std::string word; words >> word;) {
        if (word == flag) return true;
    }
    return false;
}

#if defined(__SANITIZE_ADDRESS__)
constexpr bool kLockingWorks = false;  // AddressSanitizer turns mlock() into a call that does nothing
#else
constexpr bool kLockingWorks = true;
#endif

// Why this process cannot lock 64 KiB of memory, or nothing.
std::string whyNoLocking() {
    if (!kLockingWorks) return "AddressSanitizer turns mlock() into a call that does nothing";
    rlimit limit{};
    if (::geteuid() == 0 || (::getrlimit(RLIMIT_MEMLOCK, &limit) == 0 && limit.rlim_cur >= 4 * 65536)) return {};
    return "this user may not lock 64 KiB of memory (RLIMIT_MEMLOCK)";
}

TEST(LockedMemoryTest, IsLockedAndLeftOutOfCoreDumps) {
    if (const std::string why = whyNoLocking(); !why.empty()) GTEST_SKIP() << why;
    LockedMemory memory(65536);
    const std::string flags = mappingFlags(memory.bytes().data());
    EXPECT_TRUE(hasFlag(flags, "lo")) << flags;
    EXPECT_TRUE(hasFlag(flags, "dd")) << flags;
}

// A command that goes to the background forks: the child's copy must be locked too, though the system
// does not pass memory locks on.
TEST(LockedMemoryTest, IsLockedAgainInAChildProcess) {
    if (const std::string why = whyNoLocking(); !why.empty()) GTEST_SKIP() << why;
    LockedMemory memory(65536);
    memory.bytes()[0] = 7;
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        const std::string flags = mappingFlags(memory.bytes().data());
        ::_exit(hasFlag(flags, "lo") && hasFlag(flags, "dd") && memory.bytes()[0] == 7 ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the child's copy was not locked";
}
#endif

}  // namespace
}  // namespace kestravon
