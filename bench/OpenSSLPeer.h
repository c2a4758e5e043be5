#pragma once
// The peer: OpenSSL's RC4 (through EVP, from the legacy provider) and its Base64 blocks.
#include <cstdint>
#include <span>
#include <string>

struct evp_cipher_ctx_st;

namespace kestravon::bench {

// The key every benchmark uses: 16 ASCII characters, whose RC4 key bytes are the characters
// themselves on our side, so that both sides produce the same keystream.
inline const std::u16string kOurKey = u"0123456789abcdef";
inline const std::string kKeyBytes = "0123456789abcdef";
inline const std::string kKeyHex = "30313233343536373839616263646566";

// Loads the legacy provider once; RC4 lives there since OpenSSL 3.
void loadOpenSSLProviders();

class OpenSSLRC4 {
public:
    OpenSSLRC4();
    ~OpenSSLRC4();
    OpenSSLRC4(const OpenSSLRC4&) = delete;
    OpenSSLRC4& operator=(const OpenSSLRC4&) = delete;

    // Continues the keystream of earlier calls.
    void apply(std::span<std::uint8_t> bytes);

private:
    evp_cipher_ctx_st* context_;
};

// Output needs room for 4 * ceil(n / 3) + 1 characters.
std::size_t openSSLEncodeBlock(std::span<const std::uint8_t> bytes, std::uint8_t* text);
// Output needs room for 3 * n / 4 bytes.
std::size_t openSSLDecodeBlock(std::span<const std::uint8_t> text, std::uint8_t* bytes);

}  // namespace kestravon::bench
