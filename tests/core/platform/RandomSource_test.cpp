/*
 * Checks how SystemRandomSource turns partial, interrupted or refused answers of the system into a
 * filled buffer or a RandomSourceError. A scripted function takes the place of the system call,
 * hands out counted bytes and notes the length of each request, so that a test can see both what
 * arrived and what was asked for. The last test draws from the system's own generator.
 */
#include "platform/RandomSource.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <deque>
#include <numeric>
#include <vector>

namespace kestravon {
namespace {

using Bytes = std::vector<std::uint8_t>;

// Answers the system's requests as scripted: a positive number gives that many bytes (or what is
// asked, if fewer), counting up from 1; a negative one fails with that error code.
class ScriptedSystem {
public:
    explicit ScriptedSystem(std::deque<long> answers) : answers_(std::move(answers)) {}

    RandomRequest request() {
        // The function keeps a pointer to this object, which therefore has to outlive the source
        // that calls it.
        return [this](std::uint8_t* buffer, std::size_t length) -> long {
            asked_.push_back(length);
            // Once the script is used up, requests are answered in full, so a test lists just the
            // unusual answers.
            const long answer = answers_.empty() ? static_cast<long>(length) : answers_.front();
            if (!answers_.empty()) answers_.pop_front();
            if (answer < 0) {
                errno = static_cast<int>(-answer);
                return -1;
            }
            const auto given = std::min(static_cast<std::size_t>(answer), length);
            for (std::size_t i = 0; i < given; ++i) buffer[i] = ++counter_;
            return static_cast<long>(given);
        };
    }

    const std::vector<std::size_t>& asked() const { return asked_; }

private:
    std::deque<long> answers_;
    std::vector<std::size_t> asked_;
    std::uint8_t counter_ = 0;
};

Bytes countingFromOne(std::size_t length) {
    Bytes bytes(length);
    std::iota(bytes.begin(), bytes.end(), std::uint8_t{1});
    return bytes;
}

TEST(SystemRandomSource, ShortAnswersAndInterruptionsAreAskedAgainForTheRest) {
    ScriptedSystem system({3, -EINTR, 1, -EINTR, -EINTR, 2});
    SystemRandomSource source(system.request());
    Bytes bytes(10, 0);
    source.fill(bytes);
    EXPECT_EQ(bytes, countingFromOne(10));
    // Of 10 bytes 3 arrive, leaving 7; an interruption repeats the 7, then 1 arrives; two
    // interruptions repeat the 6, then 2 arrive; the last 4 come after the end of the script.
    EXPECT_EQ(system.asked(), (std::vector<std::size_t>{10, 7, 7, 6, 6, 6, 4}));
}

TEST(SystemRandomSource, ARefusalOrAnAnswerOfNothingIsAnError) {
    // An answer of 0 bytes sets no errno, so the source has to supply EIO itself.
    const struct {
        long answer;
        int expectedCode;
    } cases[] = {{-ENOSYS, ENOSYS}, {-EFAULT, EFAULT}, {0, EIO}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.answer);
        // The 2 bytes given first put the failure in the middle of the filling, on the second
        // request.
        ScriptedSystem system({2, c.answer});
        SystemRandomSource source(system.request());
        Bytes bytes(8, 0);
        try {
            source.fill(bytes);
            ADD_FAILURE() << "no error";
        } catch (const RandomSourceError& failure) {
            EXPECT_EQ(failure.errorCode(), c.expectedCode);
        }
        EXPECT_EQ(system.asked().size(), 2u);  // no endless asking
    }
}

TEST(SystemRandomSource, AnEmptySpanAsksNothing) {
    ScriptedSystem system({});
    SystemRandomSource source(system.request());
    source.fill({});
    EXPECT_TRUE(system.asked().empty());
}

TEST(SystemRandomSource, TheSystemsGeneratorFillsLargeRequestsAndNeverRepeats) {
    SystemRandomSource source;
    // Two draws of 64 bytes are equal with a chance of 2^-512.
    Bytes first(64, 0), second(64, 0);
    source.fill(first);
    source.fill(second);
    EXPECT_NE(first, second);

    // Larger than one answer of the system may be; every part of it is filled.
    Bytes large(1 << 20, 0);
    source.fill(large);
    const std::size_t quarter = large.size() / 4;
    for (std::size_t part = 0; part < 4; ++part) {
        // The first 64 bytes of each quarter; zeros there would mean that the filling stopped
        // early or skipped a part.
        const Bytes piece(large.begin() + static_cast<std::ptrdiff_t>(part * quarter),
                          large.begin() + static_cast<std::ptrdiff_t>(part * quarter + 64));
        EXPECT_NE(piece, Bytes(64, 0)) << "part " << part;
    }
}

}  // namespace
}  // namespace kestravon
