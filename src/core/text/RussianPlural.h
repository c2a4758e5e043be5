#pragma once
// Numbers with the nouns they count, agreeing as Russian agrees them: "1 символ", "2 символа",
// "5 символов", "21 символ", "11 символов". UTF-8.
#include <cstdint>
#include <string>
#include <string_view>

namespace kestravon {

// The three forms a noun takes after a number, in the case that the sentence needs: after 1, 21, 31, …
// (but not 11, 111, …); after 2–4, 22–24, … (but not 12–14, …); and after every other number, 0 and
// 5–20 among them. Counting in the nominative: "символ", "символа", "символов"; after "у" or "из",
// in the genitive: "символа", "символов", "символов".
struct RussianNoun {
    std::string_view one;
    std::string_view few;
    std::string_view many;
};

inline constexpr RussianNoun kCharactersCounted{"символ", "символа", "символов"};
inline constexpr RussianNoun kCharactersAfterPreposition{"символа", "символов", "символов"};
inline constexpr RussianNoun kBytesCounted{"байт", "байта", "байт"};
// After "за" ("за 5 секунд"), in the accusative.
inline constexpr RussianNoun kSecondsAfterWithin{"секунду", "секунды", "секунд"};

std::string_view russianForm(std::uint64_t count, const RussianNoun& noun);

// The number, its thousands set apart by spaces as in "65 536", and the noun in the form that goes
// with it: "2 символа", "1 024 символа".
std::string countedRussian(std::uint64_t count, const RussianNoun& noun);

}  // namespace kestravon
