// On Windows a key file may be a named pipe too, read to its end; NUL gives no key, and CONIN$ without a
// console has nobody to type one.
#include <windows.h>

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "CliRun.h"
#include "HeadCommandRun.h"
#include "platform/WindowsPath.h"

namespace kestravon::test {
namespace {

using namespace std::chrono_literals;

TEST(CliKeySourcesWindows, AKeyFromANamedPipeWrittenInPiecesProtectsAsAKeyFileDoes) {
    TemporaryFolder folder;
    const std::string database = utf8Path(folder.copyOf("nwind.mdb"));
    const Bytes plain = readBytes(database);
    const std::string key = strongKeyText() + "\n";
    const std::string pipeName = "\\\\.\\pipe\\kestravon-key-" + std::to_string(::GetCurrentProcessId());
    const HANDLE pipe = ::CreateNamedPipeW(windowsPath(pipeName).c_str(), PIPE_ACCESS_OUTBOUND,
                                           PIPE_TYPE_BYTE | PIPE_WAIT, 1, 4096, 4096, 0, nullptr);
    ASSERT_NE(pipe, INVALID_HANDLE_VALUE);
    std::thread writer([&] {
        if (::ConnectNamedPipe(pipe, nullptr) || ::GetLastError() == ERROR_PIPE_CONNECTED) {
            // A reader that takes one read for all gets the first piece only.
            for (const std::string& piece : {key.substr(0, 300), key.substr(300)}) {
                DWORD written = 0;
                ::WriteFile(pipe, piece.data(), static_cast<DWORD>(piece.size()), &written, nullptr);
                std::this_thread::sleep_for(100ms);
            }
            ::FlushFileBuffers(pipe);
        }
        ::CloseHandle(pipe);
    });
    const ProcessResult result = runCli({"protect", "--key-file", pipeName, database});
    // Should the tool not have come, the writer still waits for a reader: this one.
    const HANDLE late =
        ::CreateFileW(windowsPath(pipeName).c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    writer.join();
    if (late != INVALID_HANDLE_VALUE) ::CloseHandle(late);
    EXPECT_EQ(result.exitCode, kSuccess) << printed(result);
    EXPECT_EQ(readBytes(database), completedResult(plain, HeadDirection::Protect));
}

TEST(CliKeySourcesWindows, NulGivesNoKeyAndWithoutAConsoleNobodyTypesOne) {
    TemporaryFolder folder;
    const std::string database = utf8Path(folder.copyOf("nwind.mdb"));
    const Bytes before = readBytes(database);
    for (const auto& [keyFile, says] : {std::pair{"NUL", "Ключа нет"}, std::pair{"CONIN$", "Ключ не прочитан"}}) {
        const ProcessResult result = runCli({"protect", "--key-file", keyFile, "--yes", database});
        EXPECT_EQ(result.exitCode, kFailure) << keyFile << "\n" << printed(result);
        EXPECT_TRUE(contains(result.errors, says)) << printed(result);
        EXPECT_EQ(readBytes(database), before);
    }
}

}  // namespace
}  // namespace kestravon::test
