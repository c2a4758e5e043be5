// SHA-256 of 64 KiB, the size of a journal's head, in each form of the block function this processor
// runs, against OpenSSL's SHA-256 on the same bytes.
#include <openssl/evp.h>

#include <stdexcept>

#include "SideBySide.h"
#include "cipher/Sha256.h"

namespace kestravon::bench {
namespace {

Sha256Digest openSSLSha256(const std::vector<std::uint8_t>& bytes) {
    Sha256Digest digest{};
    unsigned int length = 0;
    if (EVP_Digest(bytes.data(), bytes.size(), digest.data(), &length, EVP_sha256(), nullptr) != 1) {
        throw std::runtime_error("OpenSSL's SHA-256 failed");
    }
    return digest;
}

void Sha256_vs_OpenSSL_SHA256(benchmark::State& state) {
    const auto kernels = availableSha256Kernels();
    const auto index = static_cast<std::size_t>(state.range(0));
    if (index >= kernels.size()) {
        state.SkipWithError("this processor has no such form");
        return;
    }
    const Sha256Kernel& kernel = *kernels[index];
    state.SetLabel(kernel.name);
    const std::vector<std::uint8_t> bytes = randomBytes(64 << 10);
    Sha256Digest ours{};
    Sha256Digest theirs{};
    runSideBySide(
        state, bytes.size(),
        [&] {
            Sha256 hash(kernel);
            hash.add(bytes);
            ours = hash.finish();
        },
        [&] { theirs = openSSLSha256(bytes); });
    if (ours != theirs) throw std::runtime_error("our SHA-256 and OpenSSL's differ");
}

// 0: the portable form; 1: the processor's SHA instructions, where it has them.
BENCHMARK(Sha256_vs_OpenSSL_SHA256)->ArgName("kernel")->Arg(0)->Arg(1)->UseManualTime()->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace kestravon::bench
