// Runs a fuzz target's function over every file of its corpus: the seeds and every input that once made
// the target fail.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>

#include "TestFiles.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);

namespace {

TEST(KESTRAVON_FUZZ_TARGET, EveryInputOfItsCorpusPasses) {
    int inputs = 0;
    for (const auto& entry : std::filesystem::directory_iterator(KESTRAVON_FUZZ_CORPUS)) {
        if (!entry.is_regular_file()) continue;
        SCOPED_TRACE(entry.path().filename().string());
        const kestravon::test::Bytes input = kestravon::test::readBytes(entry.path());
        EXPECT_EQ(LLVMFuzzerTestOneInput(input.data(), input.size()), 0);
        ++inputs;
    }
    EXPECT_GT(inputs, 0);
}

}  // namespace
