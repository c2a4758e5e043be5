/*
 * Returns the version string of the build, and stops the build if the header's version numbers
 * differ from the project's.
 */
#include "kestravon.h"

// The header's version and the build's are one.
static_assert(KESTRAVON_VERSION_MAJOR == KESTRAVON_BUILD_VERSION_MAJOR &&
                  KESTRAVON_VERSION_MINOR == KESTRAVON_BUILD_VERSION_MINOR &&
                  KESTRAVON_VERSION_PATCH == KESTRAVON_BUILD_VERSION_PATCH,
              "kestravon.h and the project disagree about the version");

extern "C" const char* kestravon_version(void) noexcept { return KESTRAVON_BUILD_VERSION; }
