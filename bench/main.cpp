// `kestravon_bench [benchmark options]` runs the benchmarks; with --encrypt-file IN OUT BASE64 it
// is the worker process of the file benchmark.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <climits>
#include <cstdio>
#include <exception>

#include "OpenSSLPeer.h"
#include "WorkerProcess.h"
#include "cipher/clsRC4.h"
#include "platform/Utf8.h"

namespace kestravon::bench {

bool isWorker(int argc, char** argv) { return argc == 5 && argv[1] == kEncryptFileWorker; }

int runWorker(int, char** argv) {
    clsRC4 cipher;
    const bool done = cipher.EncryptFile_(fromUtf8(argv[2]), fromUtf8(argv[3]), true, kOurKey, argv[4][0] == '1');
    return done ? 0 : 1;
}

std::string selfPath() {
    char path[PATH_MAX];
    const ssize_t length = ::readlink("/proc/self/exe", path, sizeof path);
    return length > 0 ? std::string(path, static_cast<std::size_t>(length)) : std::string("kestravon_bench");
}

}  // namespace kestravon::bench

int main(int argc, char** argv) {
    using namespace kestravon::bench;
    if (isWorker(argc, argv)) return runWorker(argc, argv);
    try {
        loadOpenSSLProviders();
        benchmark::Initialize(&argc, argv);
        benchmark::RunSpecifiedBenchmarks();
        benchmark::Shutdown();
    } catch (const std::exception& failure) {
        std::fprintf(stderr, "%s\n", failure.what());
        return 1;
    }
    return 0;
}
