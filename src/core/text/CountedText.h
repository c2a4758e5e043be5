#pragma once
// A number with the noun it counts, in the language of the message: "1 024 символа" as Russian agrees
// it (RussianPlural.h), "1,024 characters" in English. UTF-8.
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/MessagesLanguage.h"
#include "text/RussianPlural.h"

namespace kestravon {

struct CountedNoun {
    RussianNoun russian;
    std::string_view englishOne;    // after 1
    std::string_view englishOther;  // after every other number, 0 included
};

inline constexpr CountedNoun kCharacters{kCharactersCounted, "character", "characters"};
// Russian puts the noun in the genitive after "у" or "из" ("только у 3 символов"); English has the same two forms.
inline constexpr CountedNoun kCharactersAfterAPreposition{kCharactersAfterPreposition, "character", "characters"};
inline constexpr CountedNoun kBytes{kBytesCounted, "byte", "bytes"};
inline constexpr CountedNoun kSecondsWithin{kSecondsAfterWithin, "second", "seconds"};

// In English the thousands are set apart by commas: "65,536 bytes".
std::string counted(std::uint64_t count, const CountedNoun& noun, Language language);

}  // namespace kestravon
