/*
 * Puts the profile-file functions behind the ProfileService interface and picks the service for
 * the platform.
 */
#include "settings/ProfileService.h"

#include "settings/ProfileFile.h"

namespace kestravon {
namespace {

class OwnProfileService final : public ProfileService {
public:
    std::uint32_t getString(const char* section, const char* key, const char* defaultText, char* buffer,
                            std::uint32_t size, const char* fileName) const override {
        // Unqualified lookup finds the function of namespace kestravon before a global one of the
        // same name.
        return GetPrivateProfileStringA(section, key, defaultText, buffer, size, fileName);
    }
    std::int32_t writeString(const char* section, const char* key, const char* text,
                             const char* fileName) const override {
        return WritePrivateProfileStringA(section, key, text, fileName);
    }
    std::string_view name() const override { return "own"; }
};

}  // namespace

const ProfileService& ownProfileService() {
    // Built on the first call and kept until the program ends, so callers may hold the reference.
    static const OwnProfileService service;
    return service;
}

const ProfileService& platformProfileService() {
#ifdef _WIN32
    // Asked on every call; when the answer is no, control falls through to the program's own
    // service.
    if (systemProfileServiceKeepsBytes()) return systemProfileService();
#endif
    return ownProfileService();
}

}  // namespace kestravon
