#include "cipher/Base64Tables.h"

namespace kestravon {

const Base64AlphabetTable& standardBase64Alphabet() {
    static const Base64AlphabetTable alphabet = [] {
        constexpr char kCharacters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
        Base64AlphabetTable table{};
        for (std::size_t value = 0; value < table.size(); ++value) {
            table[value] = static_cast<std::uint8_t>(kCharacters[value]);
        }
        return table;
    }();
    return alphabet;
}

const Base64ValueTable& standardBase64Values() {
    static const Base64ValueTable values = [] {
        Base64ValueTable table{};
        const Base64AlphabetTable& alphabet = standardBase64Alphabet();
        for (std::size_t value = 0; value < alphabet.size(); ++value) {
            table[alphabet[value]] = static_cast<std::uint8_t>(value);
        }
        return table;
    }();
    return values;
}

}  // namespace kestravon
