#include "mount/MountedDatabase.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <numeric>
#include <random>
#include <thread>

#include "FileCallFaults.h"
#include "HeadCommandRun.h"
#include "MountedTestFiles.h"
#include "platform/FileCallHook.h"
#include "protect/ProtectedHead.h"

namespace kestravon {
namespace {

using test::Bytes;

constexpr std::size_t kFileLength = 3 * kProtectedHeadSize + 777;

struct Piece {
    std::uint64_t offset;
    std::size_t length;
};

// Inside the head, across its end, just after it, far beyond, and each edge of the head's last page.
constexpr Piece kPieces[] = {{0, 1},
                             {0, 4096},
                             {1, 3},
                             {4095, 2},
                             {65535, 1},
                             {65530, 20},
                             {65536, 100},
                             {61440, 4096},
                             {0, kFileLength},
                             {150000, 40000},
                             {kFileLength - 10, 10}};

class MountedDatabaseTest : public ::testing::Test {
protected:
    MountedDatabase mountedOver(const Bytes& plainBytes) {
        path = test::protectedFileOf(folder, plainBytes);
        return MountedDatabase(File::open(path, File::Access::ReadWrite),
                               HeadKeystream(DerivedKey(test::mountTestKey())));
    }

    static Bytes readWhole(MountedDatabase& database, std::size_t length) {
        Bytes bytes(length + 10, 0xEE);
        bytes.resize(database.read(0, bytes));
        return bytes;
    }

    Bytes realFile() const { return test::readBytes(path); }

    test::TemporaryFolder folder;
    std::string path;
    const Bytes plain = test::patternBytes(kFileLength, 3);
};

TEST_F(MountedDatabaseTest, ReadsEveryPieceAsThePlainFileHoldsIt) {
    MountedDatabase database = mountedOver(plain);
    for (const Piece& piece : kPieces) {
        Bytes bytes(piece.length);
        ASSERT_EQ(database.read(piece.offset, bytes), piece.length) << piece.offset;
        EXPECT_TRUE(std::equal(bytes.begin(), bytes.end(), plain.begin() + static_cast<long>(piece.offset)))
            << "offset " << piece.offset << ", length " << piece.length;
    }
    Bytes beyondTheEnd(100);
    EXPECT_EQ(database.read(kFileLength - 30, beyondTheEnd), 30u);
    EXPECT_EQ(database.read(kFileLength + 5, beyondTheEnd), 0u);
}

// The real file holds exactly what the protect command would make of the plain file with the same writes.
TEST_F(MountedDatabaseTest, WritesReachTheRealFileProtected) {
    MountedDatabase database = mountedOver(plain);
    Bytes expected = plain;
    std::uint8_t seed = 100;
    for (const Piece& piece : kPieces) {
        const Bytes written = test::patternBytes(piece.length, seed++);
        database.write(piece.offset, written);
        std::copy(written.begin(), written.end(), expected.begin() + static_cast<long>(piece.offset));
        ASSERT_EQ(realFile(), test::protectedForm(expected)) << "after writing at " << piece.offset;
    }
    EXPECT_EQ(readWhole(database, kFileLength), expected);
    EXPECT_EQ(realFile(), test::completedResult(expected, HeadDirection::Protect));
}

TEST_F(MountedDatabaseTest, AWriteBeyondTheEndGrowsTheFile) {
    MountedDatabase database = mountedOver(plain);
    const Bytes written = test::patternBytes(5000, 9);
    database.write(kFileLength + 1000, written);
    Bytes expected = plain;
    expected.resize(kFileLength + 1000, 0);
    expected.insert(expected.end(), written.begin(), written.end());
    EXPECT_EQ(readWhole(database, expected.size()), expected);
    EXPECT_EQ(realFile(), test::protectedForm(expected));
}

// Found by fuzz_mounted_database: writing no bytes beyond the end of a file shorter than the head grew it to
// the head's end with the protected form of zero bytes.
TEST_F(MountedDatabaseTest, WritingNothingBeyondTheEndChangesNothing) {
    const Bytes shortPlain(plain.begin(), plain.begin() + 1000);
    MountedDatabase database = mountedOver(shortPlain);
    for (const std::uint64_t offset :
         {std::uint64_t{1000}, std::uint64_t{5000}, std::uint64_t{2 * kProtectedHeadSize}}) {
        database.write(offset, {});
        EXPECT_EQ(readWhole(database, 2 * kProtectedHeadSize), shortPlain);
        EXPECT_EQ(realFile(), test::protectedForm(shortPlain));
    }
}

// A plain file that shrinks and grows again holds zero bytes where it grew; so must the mounted one, and
// its real file must hold their protected form, not zero bytes that would read as the keystream.
TEST_F(MountedDatabaseTest, APartOfTheHeadThatTheFileGrowsOverReadsAsZeros) {
    MountedDatabase database = mountedOver(plain);
    database.truncate(1000);
    Bytes expected(plain.begin(), plain.begin() + 1000);
    EXPECT_EQ(readWhole(database, 1000), expected);
    EXPECT_EQ(realFile(), test::protectedForm(expected));

    database.truncate(30000);
    expected.resize(30000, 0);
    EXPECT_EQ(readWhole(database, expected.size()), expected);
    EXPECT_EQ(realFile(), test::protectedForm(expected));

    const Bytes inHead = test::patternBytes(10, 4);
    database.write(50000, inHead);
    expected.resize(50000, 0);
    expected.insert(expected.end(), inHead.begin(), inHead.end());
    EXPECT_EQ(readWhole(database, expected.size()), expected);

    database.truncate(2000);
    const Bytes beyondHead = test::patternBytes(10, 5);
    database.write(kProtectedHeadSize + 300, beyondHead);
    expected.resize(2000);
    expected.resize(kProtectedHeadSize + 300, 0);
    expected.insert(expected.end(), beyondHead.begin(), beyondHead.end());
    EXPECT_EQ(readWhole(database, expected.size()), expected);
    EXPECT_EQ(realFile(), test::protectedForm(expected));

    database.truncate(kFileLength);
    expected.resize(kFileLength, 0);
    EXPECT_EQ(readWhole(database, expected.size()), expected);
    EXPECT_EQ(realFile(), test::protectedForm(expected));
}

// Writes of several threads at once into the gaps of an empty file: a gap filled after another thread
// wrote into it would wipe that thread's bytes.
TEST_F(MountedDatabaseTest, ConcurrentWritesIntoAGrowingHeadAllArrive) {
    MountedDatabase database = mountedOver({});
    constexpr std::size_t kBlock = 1024;
    constexpr std::size_t kThreads = 8;
    std::vector<std::size_t> order(kProtectedHeadSize / kBlock + 8);
    std::iota(order.begin(), order.end(), 0);
    for (unsigned round = 0; round < 5; ++round) {
        database.truncate(0);
        std::shuffle(order.begin(), order.end(), std::mt19937(round));
        Bytes expected(order.size() * kBlock);
        for (std::size_t block = 0; block < order.size(); ++block) {
            const Bytes bytes = test::patternBytes(kBlock, static_cast<std::uint8_t>(block + round));
            std::copy(bytes.begin(), bytes.end(), expected.begin() + static_cast<long>(block * kBlock));
        }
        std::vector<std::thread> writers;
        for (std::size_t thread = 0; thread < kThreads; ++thread) {
            writers.emplace_back([&, thread] {
                for (std::size_t i = thread; i < order.size(); i += kThreads) {
                    database.write(order[i] * kBlock, std::span(expected).subspan(order[i] * kBlock, kBlock));
                }
            });
        }
        for (std::thread& writer : writers) writer.join();
        ASSERT_EQ(readWhole(database, expected.size()), expected) << "round " << round;
        ASSERT_EQ(realFile(), test::protectedForm(expected)) << "round " << round;
    }
}

// Readers of parts that nobody writes see the plain bytes throughout, while writers change their own
// parts of the head and beyond it over and over.
TEST_F(MountedDatabaseTest, ConcurrentReadersAndWritersEachSeeTheirOwnBytes) {
    MountedDatabase database = mountedOver(plain);
    constexpr std::size_t kStripe = 3000;  // stripes do not line up with the head's end or its pages
    constexpr std::size_t kWriters = 4;
    std::vector<std::thread> threads;
    for (std::size_t writer = 0; writer < kWriters; ++writer) {
        threads.emplace_back([&, writer] {
            for (int round = 0; round < 50; ++round) {
                for (std::size_t stripe = writer; stripe * kStripe < 2 * kProtectedHeadSize; stripe += 2 * kWriters) {
                    const Bytes bytes = test::patternBytes(kStripe, static_cast<std::uint8_t>(round * 7 + stripe));
                    database.write(stripe * kStripe, bytes);
                }
            }
        });
    }
    std::atomic<bool> allSeenPlain = true;
    for (std::size_t reader = 0; reader < 4; ++reader) {
        threads.emplace_back([&, reader] {
            for (int round = 0; round < 200; ++round) {
                // Odd multiples of kWriters: the stripes between the writers' ones.
                const std::size_t stripe = kWriters + (reader + round) % 5 * 2 * kWriters;
                Bytes bytes(kStripe);
                database.read(stripe * kStripe, bytes);
                if (!std::equal(bytes.begin(), bytes.end(), plain.begin() + static_cast<long>(stripe * kStripe))) {
                    allSeenPlain = false;
                }
            }
        });
    }
    for (std::thread& thread : threads) thread.join();
    EXPECT_TRUE(allSeenPlain);

    Bytes expected = plain;
    for (std::size_t writer = 0; writer < kWriters; ++writer) {
        for (std::size_t stripe = writer; stripe * kStripe < 2 * kProtectedHeadSize; stripe += 2 * kWriters) {
            const Bytes bytes = test::patternBytes(kStripe, static_cast<std::uint8_t>(49 * 7 + stripe));
            std::copy(bytes.begin(), bytes.end(), expected.begin() + static_cast<long>(stripe * kStripe));
        }
    }
    EXPECT_EQ(readWhole(database, kFileLength), expected);
    EXPECT_EQ(realFile(), test::protectedForm(expected));
}

// The program working in the folder receives the system's failure; the file keeps what it held.
TEST_F(MountedDatabaseTest, AFailedWriteReportsTheFailureAndChangesNothing) {
    MountedDatabase database = mountedOver(plain);
    const Bytes before = realFile();
    try {
        const FileCallHookScope failing = test::failCall(1, test::FailureMode::ThatCallAndAllAfter);
        database.write(100, test::patternBytes(10));
        FAIL() << "the write did not fail";
    } catch (const FileError& failure) {
        EXPECT_EQ(failure.errorCode(), EIO);
    }
    EXPECT_EQ(realFile(), before);
}

}  // namespace
}  // namespace kestravon
