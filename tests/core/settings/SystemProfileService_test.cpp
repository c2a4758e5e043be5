// The system's profile-file service on Windows, as cInifile meets it: whatever the system's language,
// the file holds our code page 1251 bytes, names any file of Cyrillic letters, and is one the program
// chooses. These tests run once for each of the code pages in which the Windows tests run Wine
// (1251, 1252 and 932).
#include <windows.h>

#include <gtest/gtest.h>

#include <cerrno>

#include "ProfileFileTesting.h"
#include "platform/FileCallHook.h"
#include "settings/cInifile.h"

namespace kestravon {
namespace {

bool singleByteCodePage() {
    CPINFO information{};
    return ::GetCPInfo(CP_ACP, &information) && information.MaxCharSize == 1;
}

TEST(SystemProfileService, ServesWhereverTheSystemsCodePageKeepsEveryByte) {
    // 1251 and 1252 have one byte a character and give every byte a character of its own; 932 has two.
    EXPECT_EQ(systemProfileServiceKeepsBytes(), singleByteCodePage()) << "code page " << ::GetACP();
    EXPECT_EQ(platformProfileService().name(), singleByteCodePage() ? "system" : "own");
}

TEST(SystemProfileService, TheFileHoldsCodePage1251BytesWhateverTheSystemsCodePage) {
    test::TemporaryFolder folder;
    const std::filesystem::path file = folder.path() / u"Настройки.ini";  // of letters that 1252 lacks
    cInifile ini;  // with the service that this system's code page allows
    ini.Path(file.u16string());
    ini.Section(u"Список");
    ini.Key(u"Ключ");
    const std::u16string path = u"C:\\Базы данных\\Учёт № 1.mdb";
    ini.Value(path);
    ASSERT_TRUE(ini.Success()) << platformProfileService().name();
    EXPECT_EQ(test::textOf(file), test::ansi(u"[Список]\r\nКлюч=" + path + u"\r\n"));
    EXPECT_EQ(ini.Value(), path);

    // Every byte but NUL, CR, LF and the 0x98 that 1251 leaves undefined, as a value and back.
    std::u16string everyCharacter;
    for (unsigned byte = 1; byte < 256; ++byte) {
        if (byte != '\r' && byte != '\n' && byte != 0x98)
            everyCharacter += cp1251::toUnit(static_cast<std::uint8_t>(byte));
    }
    ini.Key(u"all");
    ini.Value(everyCharacter.substr(0, 200));
    EXPECT_EQ(ini.Value(), everyCharacter.substr(0, 200));
    ini.Value(everyCharacter.substr(200));
    EXPECT_EQ(ini.Value(), everyCharacter.substr(200));
    EXPECT_NE(test::textOf(file).find("all=" + test::ansi(everyCharacter.substr(200))), std::string::npos);
}

class SystemServiceOnly : public ::testing::Test {
protected:
    void SetUp() override {
        if (!systemProfileServiceKeepsBytes()) GTEST_SKIP() << "code page " << ::GetACP() << " does not keep our bytes";
    }
    test::TemporaryFolder folder;
    const ProfileService& service = systemProfileService();
};

TEST_F(SystemServiceOnly, ANameWithoutAFolderIsTakenFromTheCurrentFolder) {
    const auto before = std::filesystem::current_path();
    std::filesystem::current_path(folder.path());
    EXPECT_NE(service.writeString("a", "k", "v", "relative.ini"), 0);
    std::filesystem::current_path(before);
    EXPECT_EQ(test::textOf(folder / "relative.ini"), "[a]\r\nk=v\r\n");
}

TEST_F(SystemServiceOnly, AFileWhoseFormCannotBeToldIsNotWritten) {
    // When the program cannot read the file's first bytes, its texts could go in as the characters of
    // the wrong form, and reach the file as other letters.
    const std::filesystem::path file = folder / "unread.ini";
    test::writeBytes(file, test::bytesOf("\xEF\xBB\xBF[a]\r\nk=1\r\n"));
    {
        const FileCallHookScope opensRefused(
            [](FileOperation operation, const std::string&) { return operation == FileOperation::Open ? EACCES : 0; });
        EXPECT_EQ(test::writeProfile("a", "k", test::ansi(u"Ж"), file, service), 0);
        EXPECT_EQ(test::readProfile("a", "k", {}, 255, file, service).placed(), "1");
    }
    EXPECT_EQ(test::textOf(file), "\xEF\xBB\xBF[a]\r\nk=1\r\n");
    EXPECT_NE(test::writeProfile("a", "k", test::ansi(u"Ж"), file, service), 0);
    EXPECT_EQ(test::textOf(file), "\xEF\xBB\xBF[a]\r\nk=\xD0\x96\r\n");
}

TEST_F(SystemServiceOnly, WithoutAFileNameNothingIsReadOrWritten) {
    // Windows itself would take win.ini.
    EXPECT_EQ(service.writeString("kestravon", "k", "v", nullptr), 0);
    EXPECT_EQ(service.writeString("kestravon", "k", "v", ""), 0);
    EXPECT_EQ(test::readProfile("kestravon", "k", "none", 255, "", service).placed(), "none");
    char buffer[16] = {};
    EXPECT_EQ(service.getString("kestravon", "k", "none", buffer, sizeof buffer, nullptr), 4u);
    EXPECT_STREQ(buffer, "none");
}

}  // namespace
}  // namespace kestravon
