#include "WindowsProcess.h"

#include <chrono>
#include <stdexcept>
#include <thread>

#include "platform/WindowsPath.h"

namespace kestravon::test {
namespace {

// One argument as the C runtime of the child splits its command line: in quotes, with the backslashes
// before a quote (and before the closing one) doubled.
std::wstring quoted(const std::wstring& argument) {
    std::wstring result = L"\"";
    std::size_t backslashes = 0;
    for (const wchar_t unit : argument) {
        if (unit == L'\\') {
            ++backslashes;
            continue;
        }
        result.append(unit == L'"' ? 2 * backslashes + 1 : backslashes, L'\\');
        backslashes = 0;
        result.push_back(unit);
    }
    result.append(2 * backslashes, L'\\');
    return result + L"\"";
}

// The UTF-8 text as UTF-16, except that the three-byte form of half a surrogate pair (not UTF-8, but
// how such a half of a Windows name is written in UTF-8's manner) becomes that half, so that a test
// can give a program a name that Windows allows and UTF-8 cannot hold.
std::wstring windowsArgument(const std::string& text) {
    std::wstring result;
    std::size_t start = 0;
    for (std::size_t i = 0; i + 2 < text.size(); ++i) {
        const auto lead = static_cast<unsigned char>(text[i]);
        const auto second = static_cast<unsigned char>(text[i + 1]);
        if (lead != 0xED || second < 0xA0 || second > 0xBF) continue;
        result += windowsPath(text.substr(start, i - start));
        result +=
            static_cast<wchar_t>(0xD000 | ((second & 0x3F) << 6) | (static_cast<unsigned char>(text[i + 2]) & 0x3F));
        start = i + 3;
        i += 2;
    }
    return result + windowsPath(text.substr(start));
}

}  // namespace

std::wstring commandLineOf(const std::string& program, const std::vector<std::string>& arguments) {
    std::wstring commandLine = quoted(windowsPath(program));
    for (const std::string& argument : arguments) commandLine += L" " + quoted(windowsArgument(argument));
    return commandLine;
}

void openPipe(InheritedPipe& pipe, ChildEnd childEnd) {
    SECURITY_ATTRIBUTES inheritable{.nLength = sizeof(SECURITY_ATTRIBUTES), .bInheritHandle = TRUE};
    const Handle& ours = childEnd == ChildEnd::Read ? pipe.writeEnd : pipe.readEnd;
    if (!::CreatePipe(pipe.readEnd.out(), pipe.writeEnd.out(), &inheritable, 0) ||
        !::SetHandleInformation(ours.get(), HANDLE_FLAG_INHERIT, 0)) {
        throw std::runtime_error("no pipe");
    }
}

PROCESS_INFORMATION startProcess(const std::string& program, std::wstring& commandLine, DWORD creationFlags,
                                 STARTUPINFOW& startup) {
    constexpr int kTries = 5;
    DWORD error = 0;
    for (int attempt = 1; attempt <= kTries; ++attempt) {
        if (attempt > 1) std::this_thread::sleep_for(std::chrono::milliseconds(100 << attempt));
        PROCESS_INFORMATION started{};
        if (::CreateProcessW(nullptr, commandLine.data(), nullptr, nullptr, TRUE, creationFlags, nullptr, nullptr,
                             &startup, &started)) {
            return started;
        }
        error = ::GetLastError();
    }
    throw std::runtime_error("cannot start " + program + " (error " + std::to_string(error) + ", tried " +
                             std::to_string(kTries) + " times)");
}

}  // namespace kestravon::test
