// The system's profile-file service on Windows (platform/SystemProfileStrings.h), with the rules that every
// profile-file service keeps.
#include <array>
#include <optional>
#include <string_view>

#include "platform/File.h"
#include "platform/FileError.h"
#include "platform/SystemProfileStrings.h"
#include "settings/IniEncoding.h"
#include "settings/IniStructure.h"
#include "settings/ProfileService.h"

namespace kestravon {
namespace {

// Whether Windows reads the file as Unicode text: when it starts with a byte-order mark. A missing file
// is written, if at all, in the system's code page; nothing when the file is there but cannot be read.
std::optional<SystemProfileForm> formOf(const char* fileName) {
    if (pathKind(fileName) == PathKind::Missing) return SystemProfileForm::AnsiCodePage;
    try {
        File file = File::open(fileName, File::Access::Read);
        std::array<std::uint8_t, 3> start{};
        const std::size_t count = file.readAt(0, start);
        const std::string_view bytes(reinterpret_cast<const char*>(start.data()), count);
        return ini::encodingOf(bytes).encoding == ini::IniEncoding::CodePage1251 ? SystemProfileForm::AnsiCodePage
                                                                                 : SystemProfileForm::Unicode;
    } catch (const FileError&) {
        return std::nullopt;
    }
}

// Windows takes an absent file name for win.ini; here there is no file then, as for the program's own
// service.
bool namesAFile(const char* fileName) { return fileName != nullptr && *fileName != '\0'; }

class SystemProfileService final : public ProfileService {
public:
    std::uint32_t getString(const char* section, const char* key, const char* defaultText, char* buffer,
                            std::uint32_t size, const char* fileName) const override {
        if (!namesAFile(fileName))
            return ownProfileService().getString(section, key, defaultText, buffer, size, fileName);
        if (buffer == nullptr || size == 0) return 0;
        // A file whose form cannot be told is read as one in the system's code page: at worst names of
        // other letters are not found.
        return systemGetProfileString(formOf(fileName).value_or(SystemProfileForm::AnsiCodePage), section, key,
                                      defaultText, buffer, size, fileName);
    }

    std::int32_t writeString(const char* section, const char* key, const char* text,
                             const char* fileName) const override {
        // Windows would write such texts as they are and so make other keys or sections of them; with no
        // section it would only flush its cache and report success.
        if (!namesAFile(fileName) || section == nullptr || ini::wouldChangeStructure(section, key, text)) return 0;
        // Written in the wrong form, a text would reach the file as other characters.
        const std::optional<SystemProfileForm> form = formOf(fileName);
        if (!form) return 0;
        return systemWriteProfileString(*form, section, key, text, fileName);
    }

    std::string_view name() const override { return "system"; }
};

}  // namespace

const ProfileService& systemProfileService() {
    static const SystemProfileService service;
    return service;
}

bool systemProfileServiceKeepsBytes() { return systemCodePageKeepsBytes(); }

}  // namespace kestravon
