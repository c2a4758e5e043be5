/*
 * Takes the result-memory option out of the command line, sets up malloc if "kept" is asked for,
 * and records the choice in the benchmark's context. The last of several options wins; false means
 * an unknown choice or a setting that could not be made.
 */
#include "ResultMemory.h"

#include <benchmark/benchmark.h>

#include <climits>
#include <cstring>
#include <string_view>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace kestravon::bench {
namespace {

constexpr std::string_view kOption = "--result_memory=";

bool keepFreedMemory() {
#if defined(__GLIBC__)
    // Every block from the heap rather than from its own mapping, and the heap never given back.
    return mallopt(M_MMAP_MAX, 0) == 1 && mallopt(M_TRIM_THRESHOLD, INT_MAX) == 1;
#else
    return false;
#endif
}

}  // namespace

bool applyResultMemoryOption(int& argc, char** argv) {
    std::string_view choice = "fresh";
    int kept = 1;
    for (int i = 1; i < argc; ++i) {
        const std::string_view argument = argv[i];
        if (argument.starts_with(kOption)) {
            choice = argument.substr(kOption.size());
        } else {
            // kept never passes i, so the arguments move down in place: with the option at index 1
            // of 3, argv[2] moves to argv[1] and argc becomes 2.
            argv[kept++] = argv[i];
        }
    }
    argv[kept] = nullptr;
    argc = kept;
    if (choice == "kept") {
        if (!keepFreedMemory()) return false;
    } else if (choice != "fresh") {
        return false;
    }
    benchmark::AddCustomContext("result_memory", std::string(choice));
    return true;
}

}  // namespace kestravon::bench
