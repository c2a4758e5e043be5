#include "text/SystemFailureText.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <new>
#include <stdexcept>
#include <system_error>

#include "text/Phrase.h"

namespace kestravon {
namespace {

bool contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

bool hasLatinLetters(const std::string& text) {
    return text.find_first_of("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ") != std::string::npos;
}

// The system's English words never stand inside a Russian message, nor Russian ones inside an English
// message, whatever number the system gives.
TEST(SystemFailureText, EverySystemErrorHasAReasonInEachLanguage) {
    for (int code = 0; code < 256; ++code) {
        EXPECT_FALSE(hasLatinLetters(systemReasonText(code, Language::Russian))) << code;
        const std::string english = systemReasonText(code, Language::English);
        EXPECT_FALSE(holdsCyrillicOutsideQuotes(english)) << code << ": " << english;
        EXPECT_TRUE(hasLatinLetters(english)) << code << ": " << english;
    }
    // What the file layer and the console meet (on Windows through the translation of Win32 codes) is named.
    const int met[] = {
        ENOENT, ENOTDIR, EISDIR,       EINVAL,    EACCES,    EPERM,     EROFS,     ENOSPC,   EFBIG,      EIO,
        EBUSY,  ETXTBSY, ENAMETOOLONG, ELOOP,     EMFILE,    ENFILE,    EEXIST,    EXDEV,    ENOTEMPTY,  EMLINK,
        EINTR,  EAGAIN,  EBADF,        EPIPE,     ENOSYS,    ENOTSUP,   ENXIO,     ENODEV,   ESPIPE,     ENOTTY,
        ENOMEM, EFAULT,  EOVERFLOW,    ENOLCK,    EDEADLK,   EILSEQ,    ETIMEDOUT, ENOTCONN, ECONNRESET, ENOBUFS,
#ifndef _WIN32
        EDQUOT, ESTALE,  EOPNOTSUPP,   EHOSTDOWN, ENOMEDIUM, EREMOTEIO, EUCLEAN,
#endif
    };
    for (const int code : met) {
        EXPECT_FALSE(contains(systemReasonText(code, Language::Russian), "номер")) << code;
        EXPECT_FALSE(contains(systemReasonText(code, Language::English), "number")) << code;
    }
}

// A failure outside the head commands' own set names its cause and says nothing of the file, of which the
// program then knows nothing for certain.
TEST(SystemFailureText, AnUnforeseenFailureNamesItsCauseAndClaimsNothingOfTheFile) {
    const FileError fileError(FileOperation::Write, "/data/a.mdb", EIO);
    const std::system_error systemError(ENOSPC, std::generic_category());
    const std::bad_alloc noMemory;
    const std::runtime_error other("something else");
    const struct {
        const std::exception& failure;
        std::string russian;
        std::string english;
    } cases[] = {
        {fileError, "«/data/a.mdb»: ", "\"/data/a.mdb\": "},
        {systemError, systemReasonText(ENOSPC, Language::Russian), "space"},
        {noMemory, systemReasonText(ENOMEM, Language::Russian), "memory"},
        {other, "something else", "something else"},
    };
    for (const auto& c : cases) {
        const std::string russian = unforeseenFailureText(c.failure, Language::Russian);
        const std::string english = unforeseenFailureText(c.failure, Language::English);
        EXPECT_TRUE(contains(russian, "Команда не выполнена: ")) << russian;
        EXPECT_TRUE(contains(english, "The command was not carried out: ")) << english;
        EXPECT_TRUE(contains(russian, c.russian)) << russian;
        EXPECT_TRUE(contains(english, c.english)) << english;
        for (const std::string& text : {russian, english}) {
            EXPECT_FALSE(contains(text, "не изменён") || contains(text, "unchanged")) << text;
        }
    }
}

}  // namespace
}  // namespace kestravon
