// The system's profile-file service, given our code page 1251 bytes so that they reach the file as
// they are, whatever the system's language.
//
// Windows keeps an INI file that is not Unicode in the system's ANSI code page: the W functions turn
// the characters of a text into that code page's bytes when they write, and the file's bytes into its
// characters when they read. So each byte of ours goes in as the character that the system's code page
// gives it, and comes back as the byte of the character read. The file name is different: it is the
// name of a file, not bytes for the file, so it goes in as the characters it names (through our own
// table), which the A functions could not do for letters outside the system's code page.
#include <windows.h>

#include <algorithm>
#include <array>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/cp1251.h"
#include "settings/IniStructure.h"
#include "settings/ProfileService.h"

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

    // A character that no byte gives (found only in a Unicode file) comes back as '?', as Windows
    // replaces it.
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

// An argument as the W functions take it: null when absent.
class WideArgument {
public:
    static WideArgument ofBytes(const char* bytes) {
        return WideArgument(bytes ? std::optional(mirror().characters(bytes)) : std::nullopt);
    }
    // A name without a full path is taken from the current folder, as the program's own service takes
    // it, rather than from the Windows folder.
    static WideArgument ofFileName(const char* bytes) {
        const std::u16string name = cp1251::toText(bytes);
        const std::wstring given(name.begin(), name.end());
        std::wstring full(MAX_PATH, L'\0');
        for (;;) {
            const DWORD length = ::GetFullPathNameW(given.c_str(), static_cast<DWORD>(full.size()), full.data(), nullptr);
            if (length == 0) return WideArgument(given);
            if (length < full.size()) return WideArgument(full.substr(0, length));
            full.resize(length);
        }
    }
    const wchar_t* get() const { return text_ ? text_->c_str() : nullptr; }

private:
    explicit WideArgument(std::optional<std::wstring> text) : text_(std::move(text)) {}
    std::optional<std::wstring> text_;
};

// Windows takes an absent file name for win.ini; here there is no file then, as for the program's own
// service.
bool namesAFile(const char* fileName) { return fileName != nullptr && *fileName != '\0'; }

class SystemProfileService final : public ProfileService {
public:
    std::uint32_t getString(const char* section, const char* key, const char* defaultText, char* buffer,
                            std::uint32_t size, const char* fileName) const override {
        if (!namesAFile(fileName)) return ownProfileService().getString(section, key, defaultText, buffer, size, fileName);
        if (buffer == nullptr || size == 0) return 0;
        std::vector<wchar_t> units(size, L'\0');
        const DWORD count = ::GetPrivateProfileStringW(
            WideArgument::ofBytes(section).get(), WideArgument::ofBytes(key).get(),
            WideArgument::ofBytes(defaultText).get(), units.data(), size, WideArgument::ofFileName(fileName).get());
        // The text with its final NUL; a list also with the NUL that closes it.
        const bool list = section == nullptr || key == nullptr;
        const std::size_t placed = std::min<std::size_t>(size, std::size_t{count} + (list ? 2 : 1));
        for (std::size_t i = 0; i < placed; ++i) buffer[i] = mirror().byte(units[i]);
        return count;
    }

    std::int32_t writeString(const char* section, const char* key, const char* text,
                             const char* fileName) const override {
        // Windows would write such texts as they are and so make other keys or sections of them; with no
        // section it would only flush its cache and report success.
        if (!namesAFile(fileName) || section == nullptr || ini::wouldChangeStructure(section, key, text)) return 0;
        return ::WritePrivateProfileStringW(WideArgument::ofBytes(section).get(), WideArgument::ofBytes(key).get(),
                                            WideArgument::ofBytes(text).get(),
                                            WideArgument::ofFileName(fileName).get());
    }

    std::string_view name() const override { return "system"; }
};

}  // namespace

const ProfileService& systemProfileService() {
    static const SystemProfileService service;
    return service;
}

bool systemProfileServiceKeepsBytes() { return mirror().keepsBytes(); }

}  // namespace kestravon
