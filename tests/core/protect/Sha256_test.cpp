#include "protect/Sha256.h"

#include <gtest/gtest.h>

#include <string>

#include "TestFiles.h"

namespace kestravon {
namespace {

// The span borrows the string's memory, so the string must outlive it; a temporary, as in
// bytesOf("abc"), lasts only to the end of the full expression.
std::span<const std::uint8_t> bytesOf(const std::string& text) {
    return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}

std::string hexOf(const Sha256Digest& digest) { return test::hexFromBytes(test::Bytes(digest.begin(), digest.end())); }

TEST(Sha256, TheStandardsExamples) {
    const struct {
        std::string message;
        const char* digest;
    } cases[] = {
        {"", "E3B0C44298FC1C149AFBF4C8996FB92427AE41E4649B934CA495991B7852B855"},
        {"abc", "BA7816BF8F01CFEA414140DE5DAE2223B00361A396177A9CB410FF61F20015AD"},
        {"abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq",
         "248D6A61D20638B8E5C026930C3E6039A33CE45964FF2167F6ECEDD419DB06C1"},
        {std::string(1000000, 'a'), "CDC76E5C9914FB9281A1C7E284D73E67F1809A48A497200E046D39CCC7112CD0"},
    };
    for (const auto& c : cases) EXPECT_EQ(hexOf(sha256(bytesOf(c.message))), c.digest) << c.message.size();
}

TEST(Sha256, FeedingInPiecesGivesTheDigestOfTheWhole) {
    const test::Bytes data = test::patternBytes(1000, 5);
    for (const std::size_t length : {0u, 55u, 56u, 63u, 64u, 65u, 119u, 120u, 1000u}) {
        const std::span<const std::uint8_t> message(data.data(), length);
        for (const std::size_t piece : {1u, 7u, 63u, 64u, 65u}) {
            Sha256 hash;
            for (std::size_t offset = 0; offset < length; offset += piece) {
                hash.add(message.subspan(offset, std::min(piece, length - offset)));
            }
            EXPECT_EQ(hash.finish(), sha256(message)) << length << " in pieces of " << piece;
        }
    }
}

}  // namespace
}  // namespace kestravon
