// Deciphering into a plain copy when the system fails part-way: the call reports the system's error,
// and neither a partial copy nor a temporary file is left; an output being replaced stays as it was.
#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <string>

#include "TestFiles.h"
#include "kestravon.h"
#include "platform/FileCallHook.h"
#include "protect/ProtectedHead.h"

namespace kestravon {
namespace {

using test::Bytes;

// 'A' is a hexadecimal digit, so this is a key text of 1,024 digits.
const std::string kKeyText(1024, 'A');

struct Fault {
    const char* name;
    FileOperation operation;
    // Calls of other operations are not counted.
    int callToFail;  // 1 for the first call of that operation
    int errorCode;
};

class LibraryFaultsTest : public ::testing::TestWithParam<Fault> {
protected:
    void SetUp() override {
        original = test::readBytes(test::testDataPath("DateTestDatabase.mdb"));
        Bytes protectedBytes = original;
        ASSERT_EQ(kestravon_cipher_head_utf8(protectedBytes.data(), kProtectedHeadSize, 0, kKeyText.data(),
                                             kKeyText.size(), nullptr),
                  KESTRAVON_OK);
        test::writeBytes(input, protectedBytes);
        protectedCopy = protectedBytes;
    }
    FileCallHookScope failingAsTheFaultSays() const {
        const Fault fault = GetParam();
        return FileCallHookScope([fault, calls = 0](FileOperation operation, const std::string&) mutable {
            if (operation != fault.operation) return 0;
            return ++calls == fault.callToFail ? fault.errorCode : 0;
        });
    }

    kestravon_status decipher(unsigned flags, int& systemError) {
        return kestravon_decipher_file_utf8(input.c_str(), output.c_str(), flags, kKeyText.data(), kKeyText.size(),
                                            nullptr, &systemError);
    }

    std::size_t entriesInFolder() const {
        return static_cast<std::size_t>(
            std::distance(std::filesystem::directory_iterator(folder.path()), std::filesystem::directory_iterator()));
    }

    // Declared before input and output, whose initialisers use it: members are initialised in this
    // order.
    test::TemporaryFolder folder;
    std::string input = (folder / "protected.mdb").string();
    std::string output = (folder / "plain.mdb").string();
    Bytes original;
    Bytes protectedCopy;
};

TEST_P(LibraryFaultsTest, ANewCopyIsNotLeftBehind) {
    int systemError = 0;
    {
        const FileCallHookScope failing = failingAsTheFaultSays();
        EXPECT_EQ(decipher(0, systemError), KESTRAVON_ERROR_IO);
    }
    EXPECT_EQ(systemError, GetParam().errorCode);
    EXPECT_FALSE(std::filesystem::exists(output));
    EXPECT_EQ(entriesInFolder(), 1u);
    EXPECT_EQ(test::readBytes(input), protectedCopy);
}

TEST_P(LibraryFaultsTest, AReplacedOutputStaysAsItWas) {
    test::writeBytes(output, {1, 2, 3});
    {
        const FileCallHookScope failing = failingAsTheFaultSays();
        int systemError = 0;
        EXPECT_EQ(decipher(KESTRAVON_OVERWRITE, systemError), KESTRAVON_ERROR_IO);
    }
    EXPECT_EQ(test::readBytes(output), (Bytes{1, 2, 3}));
    EXPECT_EQ(entriesInFolder(), 2u);
}

INSTANTIATE_TEST_SUITE_P(EveryStep, LibraryFaultsTest,
                         ::testing::Values(Fault{"OpeningTheInput", FileOperation::Open, 1, EACCES},
                                           Fault{"ReadingTheHead", FileOperation::Read, 1, EIO},
                                           Fault{"CreatingTheCopy", FileOperation::Open, 2, EACCES},
                                           Fault{"LockingTheCopy", FileOperation::Lock, 1, EIO},
                                           Fault{"WritingTheHead", FileOperation::Write, 1, ENOSPC},
                                           Fault{"ReadingAfterTheHead", FileOperation::Read, 2, EIO},
                                           Fault{"WritingAfterTheHead", FileOperation::Write, 2, ENOSPC},
                                           Fault{"FlushingTheCopy", FileOperation::Flush, 1, EIO},
                                           Fault{"RenamingTheCopy", FileOperation::Rename, 1, EXDEV}),
                         [](const ::testing::TestParamInfo<Fault>& info) { return std::string(info.param.name); });

#ifndef _WIN32  // where files have owners and permission bits
INSTANTIATE_TEST_SUITE_P(OwnersAndPermissions, LibraryFaultsTest,
                         ::testing::Values(Fault{"KeepingTheCopyTheOwnersAlone", FileOperation::SetAttributes, 1, EIO},
                                           Fault{"GivingTheCopyItsPermissions", FileOperation::SetAttributes, 2, EIO}),
                         [](const ::testing::TestParamInfo<Fault>& info) { return std::string(info.param.name); });
#endif

}  // namespace
}  // namespace kestravon
