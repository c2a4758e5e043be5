/*
 * Gives the benchmarks OpenSSL's RC4 and Base64 to run against. An OpenSSLRC4 object loads the
 * providers and keys its context once, then ciphers buffers in place; the Base64 functions keep no
 * state.
 */
#include "OpenSSLPeer.h"

#include <openssl/evp.h>
#include <openssl/provider.h>

#include <stdexcept>

namespace kestravon::bench {

void loadOpenSSLProviders() {
    // Loading a provider explicitly stops OpenSSL from loading the default one by itself, so both
    // are named. The outcome is kept, so a failed load throws on later calls too.
    static const bool loaded = [] {
        return OSSL_PROVIDER_load(nullptr, "legacy") != nullptr && OSSL_PROVIDER_load(nullptr, "default") != nullptr;
    }();
    if (!loaded) throw std::runtime_error("OpenSSL's legacy provider is not available");
}

OpenSSLRC4::OpenSSLRC4() : context_(EVP_CIPHER_CTX_new()) {
    loadOpenSSLProviders();
    EVP_CIPHER* rc4 = EVP_CIPHER_fetch(nullptr, "RC4", nullptr);
    const auto* key = reinterpret_cast<const unsigned char*>(kKeyBytes.data());
    // The length is set after the cipher is chosen and before the key is given, because the key is
    // read at the length then in force.
    const bool ready = rc4 != nullptr && EVP_EncryptInit_ex2(context_, rc4, nullptr, nullptr, nullptr) == 1 &&
                       EVP_CIPHER_CTX_set_key_length(context_, static_cast<int>(kKeyBytes.size())) == 1 &&
                       EVP_EncryptInit_ex2(context_, nullptr, key, nullptr, nullptr) == 1;
    EVP_CIPHER_free(rc4);
    if (!ready) throw std::runtime_error("OpenSSL's RC4 cannot be set up");
}

OpenSSLRC4::~OpenSSLRC4() { EVP_CIPHER_CTX_free(context_); }

void OpenSSLRC4::apply(std::span<std::uint8_t> bytes) {
    int written = 0;
    EVP_EncryptUpdate(context_, bytes.data(), &written, bytes.data(), static_cast<int>(bytes.size()));
}

std::size_t openSSLEncodeBlock(std::span<const std::uint8_t> bytes, std::uint8_t* text) {
    return static_cast<std::size_t>(EVP_EncodeBlock(text, bytes.data(), static_cast<int>(bytes.size())));
}

std::size_t openSSLDecodeBlock(std::span<const std::uint8_t> text, std::uint8_t* bytes) {
    // Padding counts as zero bytes here: "QQ==" gives 3, not 1.
    return static_cast<std::size_t>(EVP_DecodeBlock(bytes, text.data(), static_cast<int>(text.size())));
}

}  // namespace kestravon::bench
