#pragma once
// Settings kept in an INI file: Path names the file, Section and Key the value, Default what a read
// gives when the key (for a listing, the section) is missing. Each read or write is one call of the
// profile-file service (ProfileService.h: the system's on Windows, else the program's own); nothing is
// cached or held open between calls.
//
// The four texts start unset, which is not the same as empty: an unset text reaches the service as an
// absent argument (so an unset Key makes Value and DeleteKey work on the whole section), an empty one
// as empty text. Section, Key, Default and Value cross to the service in code page 1251; Path is the
// file's name in the platform's Unicode form (UTF-8 on Linux, UTF-16 on Windows), never converted
// through a code page. A Path that can name no file (holding U+0000 or half a surrogate pair) reads as
// a missing file and is never written.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "settings/NameArray.h"
#include "settings/PlaceableWindow.h"
#include "settings/ProfileService.h"

namespace kestravon {

// The longest value that a read gives back; a longer stored value comes back cut.
inline constexpr std::size_t kLongestIniValue = 254;

class cInifile {
public:
    using Text = std::optional<std::u16string>;

    cInifile() : cInifile(platformProfileService()) {}
    // With a service of the caller's choice, which must outlive the instance.
    explicit cInifile(const ProfileService& service) : service_(&service) {}

    // The result of the last write or delete: nonzero when it succeeded. Reads leave it alone.
    std::int32_t LastReturnCode() const { return lastReturnCode_; }
    bool Success() const { return lastReturnCode_ != 0; }

    void Default(Text sDefault) { default_ = std::move(sDefault); }
    const Text& Default() const { return default_; }
    void Path(Text sPath) { path_ = std::move(sPath); }
    const Text& Path() const { return path_; }
    void Key(Text sKey) { key_ = std::move(sKey); }
    const Text& Key() const { return key_; }
    void Section(Text sSection) { section_ = std::move(sSection); }
    const Text& Section() const { return section_; }

    // At most kLongestIniValue characters: a longer stored value comes back cut.
    std::u16string Value() const;
    // Every U+0000 is removed from the text first; the text may be of any length.
    void Value(std::u16string_view sValue);
    void DeleteKey();
    void DeleteSection();

    // Name lists, each name followed by one NUL, in file order, read through an 8,192-character
    // buffer: a list longer than 8,190 characters comes back cut, its last name shortened.
    std::u16string INISection() const;  // the keys of Section
    std::u16string Sections() const;    // the sections of the file
    // Removes Section like DeleteSection; the text is not stored.
    void INISection(std::u16string_view sSection);

    // The same lists as arrays from 1 to iCount, emptied first; characters after the last NUL (such as
    // a Default given back in place of a list) make no element. An empty key name is an element like
    // any other, since a key with the empty name can be read and written; an empty section name is
    // skipped.
    void EnumerateCurrentSection(NameArray& sKey, std::int32_t& iCount) const;
    void EnumerateAllSections(NameArray& sSections, std::int32_t& iCount) const;

    // Keeps the window's placement in Section under the keys Maximised, Left, Top, Width and Height:
    // a minimised window writes nothing, a maximised one only Maximised. LastReturnCode ends as the
    // last write's result.
    void SaveFormPosition(PlaceableWindow& frmThis);
    // Restores it kept on the screen, four pixels clear of its edges; moves the window only when the
    // result is at least lMinWidth by lMinHeight twips, and maximises it when so stored. Only reads.
    // Both put Key and Default back as they were and report a failure of any kind as LastReturnCode 0.
    void LoadFormPosition(PlaceableWindow& frmThis, double lMinWidth = 3000, double lMinHeight = 3000);

    // The text as a decimal number rounded to a 32-bit integer (halves to even), or lDefault when it is
    // none or lies outside the 32-bit range.
    static std::int32_t CLngDefault(std::u16string_view sString, std::int32_t lDefault = 0);

private:
    std::u16string read(const Text& section, const Text& key, std::uint32_t bufferSize) const;
    void write(const Text& key, const Text& text);
    void writePlacementValue(std::u16string_view key, std::u16string_view value);
    std::int32_t readPlacementValue(std::u16string_view key, std::int32_t fallback);

    const ProfileService* service_;
    Text path_, section_, key_, default_;
    std::int32_t lastReturnCode_ = 0;
};

}  // namespace kestravon
