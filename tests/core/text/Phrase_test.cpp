#include "text/Phrase.h"

#include <gtest/gtest.h>

#include "text/CountedText.h"

namespace kestravon {
namespace {

// An entry of the catalogue is checked when it is compiled: these could not be entries.
static_assert(isCatalogueEntry("Готово", "Done"));
static_assert(!isCatalogueEntry("Готово", ""));
static_assert(!isCatalogueEntry("", "Done"));
static_assert(!isCatalogueEntry("Готово", "Готово"));
static_assert(!isCatalogueEntry("Файл «a»", "The file «a» is not найден"));
static_assert(isCatalogueEntry("«—»", "\"—\" 0–9 “quoted”"));  // dashes and quotes are not Cyrillic
static_assert(!isCatalogueEntry("Файл «a»", "The file «a»"));  // English quotes with quotation marks
// English names the window's buttons by their Russian captions, in quotation marks, and has no other Russian.
static_assert(isCatalogueEntry("кнопкой «открыть»", "with the button \"открыть\" (open)"));
static_assert(!isCatalogueEntry("кнопкой «открыть»", "with the button открыть"));
static_assert(!isCatalogueEntry("«открыть» «а»", "\"открыть\" and а"));

TEST(Phrase, EachLanguageHasItsText) {
    constexpr Phrase done{"Готово", "Done"};
    EXPECT_EQ(done.in(Language::Russian), "Готово");
    EXPECT_EQ(done.in(Language::English), "Done");
}

TEST(Phrase, TheValuesFillTheSlotsInOrder) {
    constexpr Phrase phrase{"Файл {} короче {}.", "The file {} is shorter than {}."};
    EXPECT_EQ(phrase.in(Language::Russian, {"«a»", "65 536 байт"}), "Файл «a» короче 65 536 байт.");
    EXPECT_EQ(phrase.in(Language::English, {"«a»", "65,536 bytes"}), "The file «a» is shorter than 65,536 bytes.");
    // A value is never read as a slot itself, values beyond the slots are left out, and a slot without a
    // value stays as it stands.
    EXPECT_EQ(phrase.in(Language::English, {"{}", "{}", "x"}), "The file {} is shorter than {}.");
    EXPECT_EQ(phrase.in(Language::English, {"«a»"}), "The file «a» is shorter than {}.");
}

TEST(CountedText, EnglishCountsWithCommasAndItsTwoForms) {
    const struct {
        std::uint64_t count;
        const char* english;
        const char* russian;
    } cases[] = {
        {0, "0 bytes", "0 байт"},
        {1, "1 byte", "1 байт"},
        {2, "2 bytes", "2 байта"},
        {21, "21 bytes", "21 байт"},
        {999, "999 bytes", "999 байт"},
        {1024, "1,024 bytes", "1 024 байта"},
        {65536, "65,536 bytes", "65 536 байт"},
        {1000001, "1,000,001 bytes", "1 000 001 байт"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(counted(c.count, kBytes, Language::English), c.english);
        EXPECT_EQ(counted(c.count, kBytes, Language::Russian), c.russian);
    }
    EXPECT_EQ(counted(1, kCharacters, Language::English), "1 character");
    EXPECT_EQ(counted(3, kCharactersAfterAPreposition, Language::English), "3 characters");
    EXPECT_EQ(counted(3, kCharactersAfterAPreposition, Language::Russian), "3 символов");
}

TEST(MessagesLanguage, ALocaleNameThatBeginsWithRuIsRussian) {
    for (const char* russian : {"ru", "ru_RU", "ru_RU.UTF-8", "ru_UA.KOI8-U", "ru_RU@latin"}) {
        EXPECT_EQ(languageOfLocale(russian), Language::Russian) << russian;
    }
    for (const char* english : {"", "C", "POSIX", "C.UTF-8", "en_US.UTF-8", "uk_UA.UTF-8", "de_DE"}) {
        EXPECT_EQ(languageOfLocale(english), Language::English) << english;
    }
}

}  // namespace
}  // namespace kestravon
