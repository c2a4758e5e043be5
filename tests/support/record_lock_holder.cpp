// Takes a lock of the kind fcntl takes on part of a file, as file servers and many programs do, and keeps
// it until its standard input ends; or only tries whether it could take one.
//
//   record_lock_holder hold|try process|open-file read|write START LENGTH FILE
//
// "process" is a classic POSIX lock (F_SETLK), "open-file" an open file description lock (F_OFD_SETLK).
// Once it holds the lock, "hold" prints "locked" and waits; "try" prints "locked" or "busy" and ends.
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

int usage() {
    std::fprintf(stderr, "usage: record_lock_holder hold|try process|open-file read|write START LENGTH FILE\n");
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 7) return usage();
    const std::string mode = argv[1];
    const std::string kind = argv[2];
    const std::string type = argv[3];
    if ((mode != "hold" && mode != "try") || (kind != "process" && kind != "open-file") ||
        (type != "read" && type != "write")) {
        return usage();
    }
    const int descriptor = ::open(argv[6], type == "read" ? O_RDONLY : O_RDWR);
    if (descriptor < 0) {
        std::fprintf(stderr, "cannot open %s: %s\n", argv[6], std::strerror(errno));
        return 1;
    }
    struct flock range {};
    range.l_type = type == "read" ? F_RDLCK : F_WRLCK;
    range.l_whence = SEEK_SET;
    range.l_start = std::atoll(argv[4]);
    range.l_len = std::atoll(argv[5]);
    if (::fcntl(descriptor, kind == "process" ? F_SETLK : F_OFD_SETLK, &range) != 0) {
        if (mode == "try" && (errno == EAGAIN || errno == EACCES)) {
            std::printf("busy\n");
            return 0;
        }
        std::fprintf(stderr, "cannot lock %s: %s\n", argv[6], std::strerror(errno));
        return 1;
    }
    std::printf("locked\n");
    std::fflush(stdout);
    if (mode == "hold") {
        char buffer[64];
        while (::read(STDIN_FILENO, buffer, sizeof buffer) > 0) {
        }
    }
    return 0;
}
