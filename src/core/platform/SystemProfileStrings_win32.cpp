// The system's profile-file functions, given our code page 1251 bytes so that they reach the file as
// they are, whatever the system's language.
//
// Windows keeps an INI file that is not Unicode in the system's ANSI code page: the W functions turn
// the characters of a text into that code page's bytes when they write, and the file's bytes into its
// characters when they read. So each byte of ours goes in as the character that the system's code page
// gives it, and comes back as the byte of the character read. A file that starts with a byte-order mark
// is Unicode text to Windows, and there the characters are what counts: each byte goes in as its
// character in code page 1251 and each character read comes back as code page 1251 gives it, best fit
// included, as the program's own service does. The file name is different again: it is the name of a
// file, not text for it, so it goes in as the characters it names (from UTF-8), which the A functions
// could not do for letters outside the system's code page.
#include <windows.h>

#include <algorithm>
#include <array>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/SystemProfileStrings.h"
#include "platform/WindowsPath.h"
#include "platform/cp1251.h"

namespace kestravon {
namespace {

// The characters of the system's ANSI code page for each byte, and the way back, where every byte has a
// character of its own that turns into that byte again.
class AnsiCodePageMirror {
public:
    AnsiCodePageMirror() {
        units_.fill(L'?');  // what a byte without a character of its own becomes
        keepsBytes_ = mapEveryByte();
    }

    bool keepsBytes() const { return keepsBytes_; }

    std::wstring characters(const char* bytes) const {
        std::wstring text;
        for (; *bytes != '\0'; ++bytes) text.push_back(units_[static_cast<unsigned char>(*bytes)]);
        return text;
    }

    // A character that no byte gives comes back as '?', as Windows replaces it.
    char byte(wchar_t unit) const {
        if (unit == L'\0') return '\0';
        const auto found = bytes_.find(unit);
        return found != bytes_.end() ? static_cast<char>(found->second) : '?';
    }

private:
    bool mapEveryByte() {
        CPINFO information{};
        if (!::GetCPInfo(CP_ACP, &information) || information.MaxCharSize != 1) return false;
        for (unsigned value = 1; value < 256; ++value) {
            const char byte = static_cast<char>(value);
            wchar_t unit = 0;
            if (::MultiByteToWideChar(CP_ACP, MB_ERR_INVALID_CHARS, &byte, 1, &unit, 1) != 1) return false;
            char back = 0;
            BOOL replaced = FALSE;
            if (::WideCharToMultiByte(CP_ACP, WC_NO_BEST_FIT_CHARS, &unit, 1, &back, 1, nullptr, &replaced) != 1 ||
                replaced || back != byte || !bytes_.emplace(unit, value).second) {
                return false;
            }
            units_[value] = unit;
        }
        return true;
    }

    std::array<wchar_t, 256> units_{};
    std::unordered_map<wchar_t, unsigned char> bytes_;
    bool keepsBytes_ = false;
};

const AnsiCodePageMirror& mirror() {
    static const AnsiCodePageMirror systemCodePage;
    return systemCodePage;
}

// How the texts of one call cross to the W functions and back, by the form in which Windows keeps the
// file.
class TextCrossing {
public:
    explicit TextCrossing(bool unicodeFile) : unicodeFile_(unicodeFile) {}

    // Null when absent.
    std::optional<std::wstring> characters(const char* bytes) const {
        if (bytes == nullptr) return std::nullopt;
        if (!unicodeFile_) return mirror().characters(bytes);
        const std::u16string text = cp1251::toText(bytes);
        return std::wstring(text.begin(), text.end());
    }
    char byte(wchar_t unit) const {
        return unicodeFile_ ? static_cast<char>(cp1251::toByte(static_cast<char16_t>(unit))) : mirror().byte(unit);
    }

private:
    bool unicodeFile_;
};

const wchar_t* pointerTo(const std::optional<std::wstring>& text) { return text ? text->c_str() : nullptr; }

// A name without a full path is taken from the current folder, as the program's own service takes it,
// rather than from the Windows folder.
std::wstring fullPath(const char* fileName) {
    const std::wstring given = windowsPath(fileName);
    std::wstring full(MAX_PATH, L'\0');
    for (;;) {
        const DWORD length = ::GetFullPathNameW(given.c_str(), static_cast<DWORD>(full.size()), full.data(), nullptr);
        if (length == 0) return given;
        if (length < full.size()) return full.substr(0, length);
        full.resize(length);
    }
}

}  // namespace

std::uint32_t systemGetProfileString(SystemProfileForm form, const char* section, const char* key,
                                     const char* defaultText, char* buffer, std::uint32_t size, const char* fileName) {
    const TextCrossing crossing(form == SystemProfileForm::Unicode);
    std::vector<wchar_t> units(size, L'\0');
    const DWORD count = ::GetPrivateProfileStringW(
        pointerTo(crossing.characters(section)), pointerTo(crossing.characters(key)),
        pointerTo(crossing.characters(defaultText)), units.data(), size, fullPath(fileName).c_str());
    // The text with its final NUL; a list also with the NUL that closes it.
    const bool list = section == nullptr || key == nullptr;
    const std::size_t placed = std::min<std::size_t>(size, std::size_t{count} + (list ? 2 : 1));
    for (std::size_t i = 0; i < placed; ++i) buffer[i] = crossing.byte(units[i]);
    return count;
}

std::int32_t systemWriteProfileString(SystemProfileForm form, const char* section, const char* key, const char* text,
                                      const char* fileName) {
    const TextCrossing crossing(form == SystemProfileForm::Unicode);
    return ::WritePrivateProfileStringW(pointerTo(crossing.characters(section)), pointerTo(crossing.characters(key)),
                                        pointerTo(crossing.characters(text)), fullPath(fileName).c_str());
}

bool systemCodePageKeepsBytes() { return mirror().keepsBytes(); }

}  // namespace kestravon
