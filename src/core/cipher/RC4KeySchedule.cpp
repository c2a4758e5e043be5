#include "cipher/RC4KeySchedule.h"

#include <string>
#include <utility>

#include "platform/cp1251.h"

namespace kestravon {

RC4State rc4KeySchedule(std::string_view keyBytes, std::size_t keyLength) {
    RC4State state;
    for (std::size_t i = 0; i < state.size(); ++i) state[i] = static_cast<std::int16_t>(i);
    unsigned j = 0;
    for (std::size_t i = 0; i < state.size(); ++i) {
        // Each key index is checked against the bytes there are, as the conversion may give fewer.
        j = (j + static_cast<unsigned>(state[i]) + static_cast<std::uint8_t>(keyBytes.at(i % keyLength))) & 0xFF;
        std::swap(state[i], state[j]);
    }
    return state;
}

RC4State rc4KeySchedule(std::u16string_view keyString) {
    return rc4KeySchedule(cp1251::toBytes(keyString), keyString.size());
}

}  // namespace kestravon
