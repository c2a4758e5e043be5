// The key store's tests need a Secret Service of their own on Linux: unless one runs for them already,
// the program starts itself again inside SecretServiceSession.sh, which sets one up and says whether it
// could. Listing the tests needs none.
#include <gtest/gtest.h>

#ifndef _WIN32
#include <unistd.h>

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

bool onlyListsTests(int argc, char** argv) {
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--gtest_list_tests") == 0) return true;
    }
    return false;
}

// Returns only when the program could not be started again.
void runInsideASecretServiceSession(int argc, char** argv) {
    char self[PATH_MAX] = {};
    if (::readlink("/proc/self/exe", self, sizeof self - 1) <= 0) return;
    std::vector<char*> command = {const_cast<char*>("sh"), const_cast<char*>(KESTRAVON_SECRET_SERVICE_SESSION), self};
    for (int i = 1; i < argc; ++i) command.push_back(argv[i]);
    command.push_back(nullptr);
    ::execv("/bin/sh", command.data());
    std::perror("cannot start the tests in a Secret Service session of their own");
}

}  // namespace
#endif

int main(int argc, char** argv) {
#ifndef _WIN32
    if (std::getenv("KESTRAVON_SECRET_SERVICE") == nullptr && !onlyListsTests(argc, argv)) {
        runInsideASecretServiceSession(argc, argv);
        return 1;
    }
#endif
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
