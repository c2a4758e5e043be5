#pragma once
// Calls of the profile-file service with optional texts in place of null pointers, INI files of code
// page 1251 bytes written from ordinary text, and the services that cInifile's tests run against.
#include <gtest/gtest.h>
#ifdef _WIN32
#include <windows.h>
#endif

#include <cstdint>
#include <filesystem>
#include <initializer_list>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "TestFiles.h"
#include "platform/cp1251.h"
#include "settings/ProfileFile.h"
#include "settings/ProfileService.h"

namespace kestravon::test {

using Arg = std::optional<std::string>;

inline const char* pointer(const Arg& arg) { return arg ? arg->c_str() : nullptr; }

inline std::string ansi(std::u16string_view text) { return cp1251::toBytes(text); }

// Names each followed by a NUL, in code page 1251.
inline std::string nameList(std::initializer_list<std::u16string_view> names) {
    std::string list;
    for (const auto name : names) list.append(ansi(name)).push_back('\0');
    return list;
}

inline Bytes bytesOf(std::string_view text) { return Bytes(text.begin(), text.end()); }

inline std::string textOf(const std::filesystem::path& path) {
    const Bytes bytes = readBytes(path);
    return std::string(bytes.begin(), bytes.end());
}

struct ReadResult {
    std::uint32_t count;
    std::string buffer;  // the whole buffer, NULs included
    std::string placed() const { return buffer.substr(0, count); }
};

// A file name as the service takes it: the path in UTF-8.
inline std::string fileNameOf(const std::filesystem::path& file) { return utf8Path(file); }

inline ReadResult readProfile(const Arg& section, const Arg& key, const Arg& defaultText, std::uint32_t size,
                              const std::filesystem::path& file, const ProfileService& service = ownProfileService()) {
    std::string buffer(size, '\x7F');
    const std::string fileName = fileNameOf(file);
    const std::uint32_t count =
        service.getString(pointer(section), pointer(key), pointer(defaultText), buffer.data(), size, fileName.c_str());
    return {count, buffer};
}

inline std::int32_t writeProfile(const Arg& section, const Arg& key, const Arg& text, const std::filesystem::path& file,
                                 const ProfileService& service = ownProfileService()) {
    const std::string fileName = fileNameOf(file);
    return service.writeString(pointer(section), pointer(key), pointer(text), fileName.c_str());
}

// The services that cInifile may use: the program's own everywhere, and on Windows the system's
// wherever it keeps our bytes (elsewhere its tests are skipped). cInifile's tests run against each;
// where the two differ on a case, the test says which behaviour it expects of which service, and why.
inline std::vector<const ProfileService*> profileServicesToTest() {
#ifdef _WIN32
    return {&ownProfileService(), &systemProfileService()};
#else
    return {&ownProfileService()};
#endif
}

class EachProfileService : public ::testing::TestWithParam<const ProfileService*> {
protected:
    void SetUp() override {
#ifdef _WIN32
        if (systemService() && !systemProfileServiceKeepsBytes()) {
            GTEST_SKIP() << "the system's code page " << ::GetACP() << " does not keep our bytes";
        }
#endif
    }

    const ProfileService& service() const { return *GetParam(); }
    bool systemService() const { return service().name() == "system"; }
    // Names compare without regard to case: the program's own service by the letters of code page 1251,
    // the system's by those of the system's code page, which has Cyrillic letters only where it is 1251.
    // Wine's service folds only the ASCII letters.
    bool foldsCyrillicCase() const {
#ifdef _WIN32
        if (systemService()) return ::GetACP() == 1251 && !runsUnderWine();
#endif
        return true;
    }
};

inline std::string serviceName(const ::testing::TestParamInfo<const ProfileService*>& info) {
    return std::string(info.param->name());
}

}  // namespace kestravon::test

namespace kestravon {
// How GoogleTest shows the parameter in test names and reports: by the service's name.
inline void PrintTo(const ProfileService* service, std::ostream* out) { *out << service->name(); }
}  // namespace kestravon

// In a test file whose fixture derives from EachProfileService: run every TEST_P with each service.
#define KESTRAVON_WITH_EACH_PROFILE_SERVICE(fixture)                                                            \
    INSTANTIATE_TEST_SUITE_P(Service, fixture, ::testing::ValuesIn(::kestravon::test::profileServicesToTest()), \
                             ::kestravon::test::serviceName)
