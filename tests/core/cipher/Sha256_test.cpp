/*
 * Checks SHA-256 digests on the block kernels that the running processor offers, with the portable
 * kernel as the yardstick. The parameterised tests pin a kernel to known digests, then compare it
 * with the portable one over split input, shifted memory and two messages hashed together. Most
 * expected values come from digestWith, which runs a fresh hash object through a single add and a
 * finish. The last test takes no parameter and checks how the default kernel is chosen.
 */
#include "cipher/Sha256.h"

#include <gtest/gtest.h>

#include <cctype>
#include <stdexcept>
#include <string>

#include "TestFiles.h"

namespace kestravon {
namespace {

std::span<const std::uint8_t> bytesOf(const std::string& text) {
    return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}

std::string hexOf(const Sha256Digest& digest) { return test::hexFromBytes(test::Bytes(digest.begin(), digest.end())); }

Sha256Digest digestWith(const Sha256Kernel& kernel, std::span<const std::uint8_t> data) {
    Sha256 hash(kernel);
    hash.add(data);
    return hash.finish();
}

// Every form of the block function that this processor runs; each must give the standard's digests.
class Sha256Test : public ::testing::TestWithParam<const Sha256Kernel*> {};

INSTANTIATE_TEST_SUITE_P(EveryKernel, Sha256Test, ::testing::ValuesIn(availableSha256Kernels()), [](const auto& info) {
    // GoogleTest accepts only letters, digits and underscores in a parameter name, so other
    // characters of the kernel's name become underscores. The names must still differ afterwards.
    std::string name = info.param->name;
    for (char& c : name) c = std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
    return name;
});

TEST_P(Sha256Test, TheStandardsExamples) {
    const struct {
        std::string message;
        const char* digest;
    } cases[] = {
        {"", "E3B0C44298FC1C149AFBF4C8996FB92427AE41E4649B934CA495991B7852B855"},
        {"abc", "BA7816BF8F01CFEA414140DE5DAE2223B00361A396177A9CB410FF61F20015AD"},
        {"abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq",
         "248D6A61D20638B8E5C026930C3E6039A33CE45964FF2167F6ECEDD419DB06C1"},
        {"abcdefghbcdefghicdefghijdefghijkefghijklfghijklmghijklmnhijklmnoijklmnopjklmnopqklmnopqrlmnopqrsmnopqrst"
         "nopqrstu",
         "CF5B16A778AF8380036CE59E7B0492370B249B11E8F07A51AFAC45037AFEE9D1"},
        {std::string(1000000, 'a'), "CDC76E5C9914FB9281A1C7E284D73E67F1809A48A497200E046D39CCC7112CD0"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(hexOf(digestWith(*GetParam(), bytesOf(c.message))), c.digest) << c.message.size();
    }
}

TEST_P(Sha256Test, FeedingInPiecesGivesTheDigestOfTheWhole) {
    const test::Bytes data = test::patternBytes(1000, 5);
    // The lengths sit at the padding edges: 55 bytes plus the marker byte and the 8-byte length
    // fill one 64-byte block, while 56 need a second. 119 and 120 do the same one block later.
    for (const std::size_t length : {0u, 55u, 56u, 63u, 64u, 65u, 119u, 120u, 1000u}) {
        const std::span<const std::uint8_t> message(data.data(), length);
        for (const std::size_t piece : {1u, 7u, 63u, 64u, 65u, 200u}) {
            Sha256 hash(*GetParam());
            for (std::size_t offset = 0; offset < length; offset += piece) {
                // The last piece is cut to what remains. For length 0 the loop body does not run,
                // so finish is also tested without a single add.
                hash.add(message.subspan(offset, std::min(piece, length - offset)));
            }
            EXPECT_EQ(hash.finish(), digestWith(portableSha256Kernel(), message))
                << length << " in pieces of " << piece;
        }
    }
}

// The portable form is the reference for every other, over every length of a few blocks and at every
// position in memory.
TEST_P(Sha256Test, AgreesWithThePortableFormOnEveryLengthAndAlignment) {
    const test::Bytes data = test::patternBytes(400, 11);
    for (std::size_t offset = 0; offset < 16; ++offset) {
        // The step grows with the length to keep the run short: 0 to 8 are all taken, then 10, 12,
        // 14, 16, 19 and so on.
        for (std::size_t length = 0; offset + length <= data.size(); length += 1 + length / 8) {
            const auto message = std::span(data).subspan(offset, length);
            ASSERT_EQ(digestWith(*GetParam(), message), digestWith(portableSha256Kernel(), message))
                << length << " bytes at " << offset;
        }
    }
}

TEST_P(Sha256Test, TwoMessagesHashedSideBySideGetTheirOwnDigests) {
    const test::Bytes first = test::patternBytes(1100, 1);
    const test::Bytes second = test::patternBytes(1100, 2);
    for (const std::size_t length : {0u, 1u, 55u, 56u, 63u, 64u, 65u, 119u, 120u, 512u, 1100u}) {
        const auto a = std::span(first).first(length);
        const auto b = std::span(second).first(length);
        const auto both = sha256OfTwo(a, b, *GetParam());
        EXPECT_EQ(both[0], digestWith(portableSha256Kernel(), a)) << length;
        EXPECT_EQ(both[1], digestWith(portableSha256Kernel(), b)) << length;
    }
    // Hashing side by side needs messages of equal length; 3 bytes against 4 must be refused with
    // an exception.
    EXPECT_THROW(sha256OfTwo(std::span(first).first(3), std::span(second).first(4), *GetParam()),
                 std::invalid_argument);
}

TEST(Sha256, TheBestKernelIsOneOfTheAvailableOnes) {
    const auto kernels = availableSha256Kernels();
    ASSERT_FALSE(kernels.empty());
    // The comparison is by address, and the order of the list matters: portable first, best last.
    EXPECT_EQ(kernels.front(), &portableSha256Kernel());
    EXPECT_EQ(&bestSha256Kernel(), kernels.back());
    EXPECT_EQ(sha256(bytesOf("abc")), digestWith(portableSha256Kernel(), bytesOf("abc")));
}

}  // namespace
}  // namespace kestravon
