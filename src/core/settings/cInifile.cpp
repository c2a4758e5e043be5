#include "settings/cInifile.h"

#include <algorithm>
#include <charconv>
#include <vector>

#include "platform/Utf8.h"
#include "platform/cp1251.h"
#include "settings/RoundedInteger.h"
#include "settings/ScreenFit.h"

namespace kestravon {
namespace {

constexpr std::uint32_t kValueBufferSize = kLongestIniValue + 1;
constexpr std::uint32_t kListBufferSize = 8192;

// A text as the service takes it: NUL-terminated code page 1251 bytes, or a null pointer when unset.
class AnsiArgument {
public:
    explicit AnsiArgument(const cInifile::Text& text) {
        if (text) bytes_ = cp1251::toBytes(*text);
    }
    const char* get() const { return bytes_ ? bytes_->c_str() : nullptr; }

private:
    std::optional<std::string> bytes_;
};

// The path as the service takes it, in UTF-8. A path that names no file (U+0000 would end it early, half
// a surrogate pair would become U+FFFD) goes as none at all, so that a read finds no file and a write
// fails, rather than either going to a file of another name.
class PathArgument {
public:
    explicit PathArgument(const cInifile::Text& path) {
        if (path && path->find(u'\0') == std::u16string::npos) utf8_ = toUtf8Exactly(*path);
    }
    const char* get() const { return utf8_ ? utf8_->c_str() : nullptr; }

private:
    std::optional<std::string> utf8_;
};

// Each piece of the list before a NUL, from start, as the elements 1 to iCount.
void splitNameList(std::u16string_view list, bool skipEmpty, NameArray& names, std::int32_t& iCount) {
    names.clear();
    iCount = 0;
    std::size_t start = 0;
    for (std::size_t nul = list.find(u'\0'); nul != std::u16string_view::npos; nul = list.find(u'\0', start)) {
        const std::u16string_view name = list.substr(start, nul - start);
        start = nul + 1;
        if (skipEmpty && name.empty()) continue;
        names.resize(++iCount);
        names[iCount] = name;
    }
}

// Twips as decimal text: whole numbers without a point, fractions without an exponent.
std::u16string decimalText(double twips) {
    char digits[400];
    const auto result = std::to_chars(std::begin(digits), std::end(digits), twips, std::chars_format::fixed);
    return cp1251::toText({digits, static_cast<std::size_t>(result.ptr - digits)});
}

}  // namespace

std::u16string cInifile::read(const Text& section, const Text& key, std::uint32_t bufferSize) const {
    std::vector<char> buffer(bufferSize);
    const std::uint32_t count =
        service_->getString(AnsiArgument(section).get(), AnsiArgument(key).get(), AnsiArgument(default_).get(),
                            buffer.data(), bufferSize, PathArgument(path_).get());
    return cp1251::toText({buffer.data(), count});
}

void cInifile::write(const Text& key, const Text& text) {
    lastReturnCode_ = service_->writeString(AnsiArgument(section_).get(), AnsiArgument(key).get(),
                                            AnsiArgument(text).get(), PathArgument(path_).get());
}

std::u16string cInifile::Value() const { return read(section_, key_, kValueBufferSize); }

void cInifile::Value(std::u16string_view sValue) {
    std::u16string text(sValue);
    std::erase(text, u'\0');
    write(key_, text);
}

void cInifile::DeleteKey() { write(key_, std::nullopt); }

void cInifile::DeleteSection() { write(std::nullopt, std::nullopt); }

std::int32_t cInifile::CLngDefault(std::u16string_view sString, std::int32_t lDefault) {
    return roundedInt32(sString).value_or(lDefault);
}

std::u16string cInifile::INISection() const { return read(section_, std::nullopt, kListBufferSize); }

void cInifile::INISection(std::u16string_view sSection) { write(std::nullopt, std::u16string(sSection)); }

std::u16string cInifile::Sections() const { return read(std::nullopt, std::nullopt, kListBufferSize); }

void cInifile::EnumerateCurrentSection(NameArray& sKey, std::int32_t& iCount) const {
    splitNameList(INISection(), false, sKey, iCount);
}

void cInifile::EnumerateAllSections(NameArray& sSections, std::int32_t& iCount) const {
    splitNameList(Sections(), true, sSections, iCount);
}

void cInifile::writePlacementValue(std::u16string_view key, std::u16string_view value) {
    Key(std::u16string(key));
    Value(value);
}

std::int32_t cInifile::readPlacementValue(std::u16string_view key, std::int32_t fallback) {
    Key(std::u16string(key));
    return CLngDefault(Value(), fallback);
}

void cInifile::SaveFormPosition(PlaceableWindow& frmThis) {
    const Text callersKey = key_;
    try {
        const int state = frmThis.WindowState();
        if (state != PlaceableWindow::kMinimised) {
            writePlacementValue(u"Maximised", state == PlaceableWindow::kMaximised ? u"1" : u"0");
        }
        // A maximised window leaves the placement of its last normal state in the file.
        if (state != PlaceableWindow::kMinimised && state != PlaceableWindow::kMaximised) {
            writePlacementValue(u"Left", decimalText(frmThis.Left()));
            writePlacementValue(u"Top", decimalText(frmThis.Top()));
            writePlacementValue(u"Width", decimalText(frmThis.Width()));
            writePlacementValue(u"Height", decimalText(frmThis.Height()));
        }
        key_ = callersKey;
    } catch (...) {
        key_ = callersKey;
        lastReturnCode_ = 0;
    }
}

void cInifile::LoadFormPosition(PlaceableWindow& frmThis, double lMinWidth, double lMinHeight) {
    const Text callersKey = key_;
    const Text callersDefault = default_;
    try {
        default_ = u"FAIL";  // a missing key then reads as text that is no number
        TwipPlacement placement{
            .left = readPlacementValue(u"Left", roundedTwips(frmThis.Left())),
            .top = readPlacementValue(u"Top", roundedTwips(frmThis.Top())),
            .width = readPlacementValue(u"Width", roundedTwips(frmThis.Width())),
            .height = readPlacementValue(u"Height", roundedTwips(frmThis.Height())),
        };
        if (placement.width < lMinWidth) placement.width = roundedTwips(lMinWidth);
        if (placement.height < lMinHeight) placement.height = roundedTwips(lMinHeight);
        placement = keptOnScreen(placement, frmThis.Screen());
        if (placement.width >= lMinWidth && placement.height >= lMinHeight) {
            frmThis.Move(placement.left, placement.top, placement.width, placement.height);
        }
        if (readPlacementValue(u"Maximised", 0) != 0) frmThis.WindowState(PlaceableWindow::kMaximised);
        key_ = callersKey;
        default_ = callersDefault;
    } catch (...) {
        key_ = callersKey;
        default_ = callersDefault;
        lastReturnCode_ = 0;
    }
}

}  // namespace kestravon
