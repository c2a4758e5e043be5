#include "StoredRecentList.h"

#include "settings/cInifile.h"

namespace kestravon::test {

std::vector<std::u16string> storedRecentList(const std::filesystem::path& setIni) {
    cInifile ini;
    ini.Path(setIni.u16string());
    ini.Section(u"List");
    ini.Default(u"(none)");
    std::vector<std::u16string> values;
    for (char16_t key = u'0'; key <= u'9'; ++key) {
        ini.Key(std::u16string(1, key));
        values.push_back(ini.Value());
    }
    return values;
}

}  // namespace kestravon::test
