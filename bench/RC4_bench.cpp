// EncryptByte against OpenSSL's RC4 on the same buffer.
#include <stdexcept>

#include "OpenSSLPeer.h"
#include "SideBySide.h"
#include "cipher/clsRC4.h"

namespace kestravon::bench {
namespace {

void checkSameKeystream() {
    // RC4 XORs its keystream into the data, so zeros come out as the keystream itself and the
    // comparison covers its first 100,000 bytes.
    std::vector<std::uint8_t> ours(100000, 0);
    std::vector<std::uint8_t> theirs(100000, 0);
    clsRC4().EncryptByte(ours, kOurKey);
    OpenSSLRC4().apply(theirs);
    if (ours != theirs) throw std::runtime_error("EncryptByte and OpenSSL give different keystreams");
}

void EncryptByte_vs_OpenSSL_RC4(benchmark::State& state) {
    checkSameKeystream();
    std::vector<std::uint8_t> buffer = randomBytes(static_cast<std::size_t>(state.range(0)));
    clsRC4 cipher;
    cipher.Key(kOurKey);
    OpenSSLRC4 peer;
    runSideBySide(
        state, buffer.size(), [&] { cipher.EncryptByte(buffer); }, [&] { peer.apply(buffer); });
}

BENCHMARK(EncryptByte_vs_OpenSSL_RC4)->Arg(64 << 10)->Arg(16 << 20)->UseManualTime()->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace kestravon::bench
