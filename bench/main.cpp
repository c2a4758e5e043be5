// `kestravon_bench [Google Benchmark options]` runs the benchmarks. The program also serves as the
// worker processes of the file benchmark (see WorkerProcess.h).
#include <benchmark/benchmark.h>

#include <cstdio>
#include <exception>

#include "OpenSSLPeer.h"
#include "WorkerProcess.h"

int main(int argc, char** argv) {
    using namespace kestravon::bench;
    try {
        int exitCode = 0;
        if (runAsWorker(argc, argv, exitCode)) return exitCode;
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
