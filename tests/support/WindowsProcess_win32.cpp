#include "WindowsProcess.h"

#include <stdexcept>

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

}  // namespace

std::wstring commandLineOf(const std::string& program, const std::vector<std::string>& arguments) {
    std::wstring commandLine = quoted(windowsPath(program));
    for (const std::string& argument : arguments) commandLine += L" " + quoted(windowsPath(argument));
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

}  // namespace kestravon::test
