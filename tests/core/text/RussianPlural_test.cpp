#include "text/RussianPlural.h"

#include <gtest/gtest.h>

namespace kestravon {
namespace {

TEST(RussianPlural, TheNounAgreesWithTheNumberByItsLastDigits) {
    const struct {
        std::uint64_t count;
        const char* characters;
        const char* bytes;
    } cases[] = {
        {0, "0 символов", "0 байт"},
        {1, "1 символ", "1 байт"},
        {2, "2 символа", "2 байта"},
        {4, "4 символа", "4 байта"},
        {5, "5 символов", "5 байт"},
        {11, "11 символов", "11 байт"},
        {12, "12 символов", "12 байт"},
        {14, "14 символов", "14 байт"},
        {20, "20 символов", "20 байт"},
        {21, "21 символ", "21 байт"},
        {22, "22 символа", "22 байта"},
        {25, "25 символов", "25 байт"},
        {101, "101 символ", "101 байт"},
        {111, "111 символов", "111 байт"},
        {112, "112 символов", "112 байт"},
        {1024, "1 024 символа", "1 024 байта"},
        {65536, "65 536 символов", "65 536 байт"},
        {1000001, "1 000 001 символ", "1 000 001 байт"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(countedRussian(c.count, kCharactersCounted), c.characters);
        EXPECT_EQ(countedRussian(c.count, kBytesCounted), c.bytes);
    }
}

TEST(RussianPlural, AfterAPrepositionTheGenitiveForms) {
    const struct {
        std::uint64_t count;
        const char* form;
    } cases[] = {{1, "символа"}, {21, "символа"}, {2, "символов"}, {5, "символов"}, {11, "символов"}};
    for (const auto& c : cases) EXPECT_EQ(russianForm(c.count, kCharactersAfterPreposition), c.form) << c.count;
}

}  // namespace
}  // namespace kestravon
