// `kestravon_bench [--result_memory=fresh|kept] [Google Benchmark options]` runs the benchmarks
// (see ResultMemory.h for the first option). The program also serves as the worker processes of the
// file benchmark (see WorkerProcess.h).
#include <benchmark/benchmark.h>

#include <cstdio>
#include <exception>

#include "OpenSSLPeer.h"
#include "ResultMemory.h"
#include "WorkerProcess.h"

int main(int argc, char** argv) {
    using namespace kestravon::bench;
    try {
        int exitCode = 0;
        if (runAsWorker(argc, argv, exitCode)) return exitCode;
        if (!applyResultMemoryOption(argc, argv)) {
            std::fprintf(stderr, "--result_memory takes fresh or kept (kept needs the GNU C library)\n");
            return 2;
        }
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
