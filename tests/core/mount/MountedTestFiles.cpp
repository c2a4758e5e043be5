/*
 * Makes protected files for tests: the head is enciphered in memory under the test key, then the
 * result is written into the caller's folder.
 */
#include "MountedTestFiles.h"

#include <algorithm>

#include "HeadCommandRun.h"
#include "protect/ProtectedHead.h"
#include "protect/key/DerivedKey.h"

namespace kestravon::test {

const std::u16string& mountTestKey() { return faultTestKey(); }

Bytes protectedForm(Bytes plain) {
    ProtectedHead head{};
    // An input shorter than the head goes in over zeros, and only as many bytes come back.
    const std::size_t inHead = std::min(plain.size(), head.size());
    std::copy_n(plain.begin(), inHead, head.begin());
    cipherHead(head, DerivedKey(mountTestKey()));
    std::copy_n(head.begin(), inHead, plain.begin());
    return plain;
}

std::string protectedFileOf(const TemporaryFolder& folder, const Bytes& plain, const char* name) {
    const auto path = folder / name;
    writeBytes(path, protectedForm(plain));
    return utf8Path(path);
}

}  // namespace kestravon::test
