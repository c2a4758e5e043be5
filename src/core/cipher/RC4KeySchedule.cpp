#include "cipher/RC4KeySchedule.h"

#include <string>
#include <utility>

#include "platform/SecretMemory.h"
#include "platform/cp1251.h"

namespace kestravon {

void rc4KeySchedule(std::string_view keyBytes, std::size_t keyLength, RC4State& state) {
    for (std::size_t i = 0; i < state.size(); ++i) state[i] = static_cast<std::int16_t>(i);
    unsigned j = 0;
    for (std::size_t i = 0; i < state.size(); ++i) {
        // Each key index is checked against the bytes there are, as the conversion may give fewer.
        j = (j + static_cast<unsigned>(state[i]) + static_cast<std::uint8_t>(keyBytes.at(i % keyLength))) & 0xFF;
        std::swap(state[i], state[j]);
    }
    wipeMemory(&j, sizeof j);
}

void rc4KeySchedule(std::u16string_view keyString, RC4State& state) {
    const Secret<std::string> keyBytes(cp1251::toBytes(keyString));
    rc4KeySchedule(keyBytes.view(), keyString.size(), state);
}

void wipeState(RC4State& state) noexcept { wipeMemory(state.data(), sizeof state); }

}  // namespace kestravon
