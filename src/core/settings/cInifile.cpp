#include "settings/cInifile.h"

#include <algorithm>
#include <vector>

#include "platform/cp1251.h"
#include "settings/ProfileFile.h"
#include "settings/RoundedInteger.h"

namespace kestravon {
namespace {

constexpr std::uint32_t kValueBufferSize = 255;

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

}  // namespace

std::u16string cInifile::read(const Text& section, const Text& key, std::uint32_t bufferSize) const {
    std::vector<char> buffer(bufferSize);
    const std::uint32_t count =
        GetPrivateProfileStringA(AnsiArgument(section).get(), AnsiArgument(key).get(), AnsiArgument(default_).get(),
                                 buffer.data(), bufferSize, AnsiArgument(path_).get());
    return cp1251::toText({buffer.data(), count});
}

void cInifile::write(const Text& key, const Text& text) {
    lastReturnCode_ = WritePrivateProfileStringA(AnsiArgument(section_).get(), AnsiArgument(key).get(),
                                                 AnsiArgument(text).get(), AnsiArgument(path_).get());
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

}  // namespace kestravon
