#include "cipher/Base64Kernels.h"

#include <gtest/gtest.h>

#include <random>

#include "Base64Reference.h"
#include "TestFiles.h"
#include "cipher/Base64InputError.h"
#include "cipher/Base64LineEncoder.h"
#include "cipher/Base64StreamDecoder.h"
#include "cipher/clsRC4.h"

namespace kestravon {
namespace {

using test::Bytes;

// Built on first use and returned by reference, so the kernels, the encoder and the value table
// below all work from the same 64 letters.
const Base64AlphabetTable& standardAlphabet() {
    static const Base64AlphabetTable alphabet = [] {
        Base64AlphabetTable table{};
        const std::string letters = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
        std::copy(letters.begin(), letters.end(), table.begin());
        return table;
    }();
    return alphabet;
}

// Values of the low 8 bits, as for 16-bit text; a second table stands for the ANSI-byte case,
// where characters outside the alphabet get values of their own.
const Base64ValueTable& standardValues() {
    // The inverse of the alphabet, indexed by character code: 'B' is 66, so table[66] is 1.
    // Entries not in the alphabet keep the zero of the initialiser and thus read like 'A', as in
    // the reference decoder.
    static const Base64ValueTable values = [] {
        Base64ValueTable table{};
        for (std::size_t v = 0; v < 64; ++v) table[standardAlphabet()[v]] = static_cast<std::uint8_t>(v);
        return table;
    }();
    return values;
}

// Starts from a copy, so the shared standard table is left alone. The upper half gets c % 64,
// which stays within six bits: byte 200 has the value 8. A form that treats high bytes as zero
// would therefore give itself away.
const Base64ValueTable& valuesForEveryByte() {
    static const Base64ValueTable values = [] {
        Base64ValueTable table = standardValues();
        for (std::size_t c = 128; c < 256; ++c) table[c] = static_cast<std::uint8_t>(c % 64);
        return table;
    }();
    return values;
}

// The generator comes in by reference and moves on with each byte, so successive calls give
// different data from one seed.
Bytes randomBytes(std::mt19937& random, std::size_t length) {
    Bytes bytes(length);
    for (std::uint8_t& byte : bytes) byte = static_cast<std::uint8_t>(random());
    return bytes;
}

// Mostly alphabet with the occasional other character, as real files are, so that both the wide
// steps and their fallbacks run.
template <typename Character>
std::basic_string<Character> randomText(std::mt19937& random, std::size_t length) {
    // The last three have low bytes that mislead: U+010D ends in the code of CR, U+013D in that of
    // '=' and U+0142 in that of 'B'. As 16-bit units they are ordinary characters and must be
    // kept; cast to a byte, the first two become a real CR and '='.
    static const std::u16string specials = u"=\r\n\r\n\r !\u0080\u00FF\u010D\u013D\u0142";
    const std::string& alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::basic_string<Character> text(length, Character{'A'});
    for (Character& c : text) {
        // About one character in sixteen is special, so a run of 32 is free of them roughly one
        // time in eight.
        c = random() % 16 == 0 ? static_cast<Character>(specials[random() % specials.size()])
                               : static_cast<Character>(alphabet[random() % 64]);
    }
    return text;
}

// Kernel comparisons need at least two forms. The encoder and decoder tests further down don't use
// this fixture, so they also run where only the portable form exists.
class Base64KernelsTest : public ::testing::Test {
protected:
    void SetUp() override {
        kernels = availableBase64Kernels();
        if (kernels.size() < 2) GTEST_SKIP() << "this processor runs only the portable form";
    }

    // Runs the same call through every form and expects the output of the portable one.
    template <typename Call>
    void expectSameOutput(std::size_t outputSize, Call call, const std::string& what) {
        // The buffers extend kBase64KernelSlack bytes past the output size and are then cut to the
        // length the call returns. What a form leaves in the slack is thus not compared, while a
        // differing length is.
        Bytes expected(outputSize + kBase64KernelSlack, 0);
        const std::size_t expectedLength = call(*kernels.front(), expected.data());
        expected.resize(expectedLength);
        for (const Base64Kernels* form : kernels) {
            Bytes output(outputSize + kBase64KernelSlack, 0);
            output.resize(call(*form, output.data()));
            // A fatal failure leaves only this helper: the remaining forms are skipped for this
            // input, but the calling test goes on with its next one.
            ASSERT_EQ(output, expected) << form->name << ", " << what;
        }
    }

    // Filled by SetUp before each test; the portable form must be at the front, since
    // expectSameOutput takes its expectation from there.
    std::vector<const Base64Kernels*> kernels;
};

TEST_F(Base64KernelsTest, EveryFormEncodesAlikeForEveryLengthUpTo300AndLong) {
    std::mt19937 random(1);
    std::vector<std::size_t> lengths;
    for (std::size_t groups = 0; groups <= 100; ++groups) lengths.push_back(groups);
    lengths.push_back(400000);
    for (const std::size_t groups : lengths) {
        const Bytes bytes = randomBytes(random, 3 * groups);
        expectSameOutput(
            4 * groups,
            [&](const Base64Kernels& form, std::uint8_t* text) {
                form.encodeGroups(bytes.data(), groups, text, standardAlphabet());
                return 4 * groups;
            },
            std::to_string(groups) + " groups");
    }
}

TEST_F(Base64KernelsTest, EveryFormDecodesAlikeForEveryLengthUpTo300AndLong) {
    std::mt19937 random(2);
    for (std::size_t length = 0; length <= 300; length += 4) {
        for (const Base64ValueTable* values : {&standardValues(), &valuesForEveryByte()}) {
            const auto text = randomText<std::uint8_t>(random, length);
            expectSameOutput(
                3 * length / 4,
                [&](const Base64Kernels& form, std::uint8_t* bytes) {
                    form.decodeGroups(text.data(), length / 4, bytes, *values);
                    return 3 * length / 4;
                },
                "length " + std::to_string(length));
        }
    }
    const auto text = randomText<std::uint8_t>(random, 4000000);
    expectSameOutput(
        3000000,
        [&](const Base64Kernels& form, std::uint8_t* bytes) {
            form.decodeGroups(text.data(), 1000000, bytes, valuesForEveryByte());
            return std::size_t{3000000};
        },
        "long text");
}

TEST_F(Base64KernelsTest, EveryFormKeepsTheSameCharactersForEveryLengthUpTo300AndLong) {
    std::mt19937 random(3);
    std::vector<std::size_t> lengths;
    for (std::size_t length = 0; length <= 300; ++length) lengths.push_back(length);
    lengths.push_back(1000000);
    for (const std::size_t length : lengths) {
        for (int trial = 0; trial < 4; ++trial) {
            const auto units = randomText<char16_t>(random, length);
            const auto bytes = randomText<std::uint8_t>(random, length);
            auto keep = [&](auto keeper, const Base64Kernels& form, std::uint8_t* kept) {
                const KeptCharacters result = keeper(form, kept);
                kept[result.kept] = static_cast<std::uint8_t>(result.consumed);  // the count must agree too
                return result.kept + 1;
            };
            expectSameOutput(
                length + 1,
                [&](const Base64Kernels& form, std::uint8_t* kept) {
                    return keep(
                        [&](const Base64Kernels& f, std::uint8_t* k) { return f.keepUnits(units.data(), length, k); },
                        form, kept);
                },
                "units, length " + std::to_string(length));
            expectSameOutput(
                length + 1,
                [&](const Base64Kernels& form, std::uint8_t* kept) {
                    return keep(
                        [&](const Base64Kernels& f, std::uint8_t* k) { return f.keepBytes(bytes.data(), length, k); },
                        form, kept);
                },
                "bytes, length " + std::to_string(length));
        }
    }
}

// The vector forms work in steps of 32 and hand the rest to the portable loop; a pair may straddle
// two steps or a step and the rest.
TEST_F(Base64KernelsTest, EveryFormKeepsAlikeWhereverABreakStands) {
    for (const std::u16string breakText : {u"\r\n", u"\r", u"=", u"\r\r\n", u"\r=\n"}) {
        for (std::size_t length = 30; length <= 100; ++length) {
            for (std::size_t at = 0; at + breakText.size() <= length; ++at) {
                std::u16string units(length, u'Q');
                units.replace(at, breakText.size(), breakText);
                const Bytes bytes(units.begin(), units.end());
                auto keep = [&](const Base64Kernels& form, std::uint8_t* kept, bool asUnits) {
                    const KeptCharacters result = asUnits ? form.keepUnits(units.data(), length, kept)
                                                          : form.keepBytes(bytes.data(), length, kept);
                    kept[result.kept] = static_cast<std::uint8_t>(result.consumed);
                    return result.kept + 1;
                };
                for (const bool asUnits : {true, false}) {
                    expectSameOutput(
                        length + 1,
                        [&](const Base64Kernels& form, std::uint8_t* kept) { return keep(form, kept, asUnits); },
                        test::printable(breakText) + " at " + std::to_string(at) + " of " + std::to_string(length));
                }
            }
        }
    }
}

// Pieces up to two lines long put the cuts everywhere: within groups, within lines, at line ends.
template <typename Character>
void expectPiecesGiveTheWholeText(std::mt19937& random) {
    for (const Base64Kernels* form : availableBase64Kernels()) {
        for (std::size_t length = 0; length <= 300; ++length) {
            const Bytes bytes = randomBytes(random, length);
            Base64LineEncoder encoder(standardAlphabet(), *form);
            std::basic_string<Character> text(Base64LineEncoder::maxTextFor(length) * 2, Character{});
            std::size_t written = 0;
            for (std::size_t offset = 0; offset < length;) {
                // A line of 76 characters holds 57 bytes, so a piece of up to 119 bytes can cover
                // two lines and more. It can also be empty, which must leave the encoder's state
                // as it was.
                const std::size_t piece = std::min<std::size_t>(random() % 120, length - offset);
                written += encoder.encode(std::span(bytes).subspan(offset, piece), text.data() + written);
                offset += piece;
            }
            // Has to follow the last piece, since only then is it known whether an incomplete
            // group needs padding.
            written += encoder.finish(text.data() + written);
            text.resize(written);
            ASSERT_EQ(std::u16string(text.begin(), text.end()), test::referenceBase64Text(bytes))
                << form->name << ", length " << length;
            // The length computed in advance must match what was written: 58 bytes make 80
            // characters plus one line break, 82 in all.
            ASSERT_EQ(written, Base64LineEncoder::textLength(length));
        }
    }
}

TEST(Base64LineEncoder, PiecesGiveTheTextOfTheWholeWhereverTheyAreCut) {
    std::mt19937 random(4);
    expectPiecesGiveTheWholeText<std::uint8_t>(random);
    expectPiecesGiveTheWholeText<char16_t>(random);
}

TEST(Base64StreamDecoder, PiecesGiveTheBytesOfTheWholeWhereverTheyAreCut) {
    std::mt19937 random(5);
    for (const Base64Kernels* form : availableBase64Kernels()) {
        for (int trial = 0; trial < 400; ++trial) {
            const std::u16string text = randomText<char16_t>(random, random() % 400);
            const auto expected = test::referenceBase64Bytes(text);
            // Every cut through a short text, random cuts through the others.
            const std::size_t cuts = text.size() < 40 ? text.size() + 1 : 40;
            for (std::size_t cut = 0; cut < cuts; ++cut) {
                Base64StreamDecoder decoder(standardValues(), *form);
                Bytes bytes(Base64StreamDecoder::maxBytesFor(text.size()) * 3);
                std::size_t written = 0;
                // A short text is cut at each position from 0 to its size, so the first piece may
                // be empty or the whole text.
                const std::size_t first = text.size() < 40 ? cut : random() % (text.size() + 1);
                written += decoder.decode(std::span(text.data(), first), bytes.data());
                for (std::size_t offset = first; offset < text.size();) {
                    const std::size_t piece = std::min<std::size_t>(1 + random() % 50, text.size() - offset);
                    written += decoder.decode(std::span(text.data() + offset, piece), bytes.data() + written);
                    offset += piece;
                }
                // The reference has no result when nothing but line breaks and '=' was given. The
                // decoder can't know that before the end, so decode must accept the pieces and
                // finish must throw.
                if (!expected) {
                    ASSERT_THROW(decoder.finish(bytes.data() + written), Base64InputError) << test::printable(text);
                    continue;
                }
                written += decoder.finish(bytes.data() + written);
                bytes.resize(written);
                ASSERT_EQ(bytes, *expected) << form->name << ", cut at " << first << ": " << test::printable(text);
            }
        }
    }
}

// Text as the encoder writes it takes a shortcut through whole lines; a line that is slightly off
// must leave the shortcut and come back to it where the lines line up again.
TEST(Base64StreamDecoder, TextWithLinesSlightlyOffDecodesLikeTheReference) {
    std::mt19937 random(9);
    const std::u16string oddities = u"=\r\n!\u0142\u010D";
    for (const Base64Kernels* form : availableBase64Kernels()) {
        for (int trial = 0; trial < 300; ++trial) {
            const Bytes original = randomBytes(random, random() % 2000);
            std::u16string text = test::referenceBase64Text(original);
            for (int change = static_cast<int>(random() % 4); change > 0 && !text.empty(); --change) {
                const std::size_t at = random() % text.size();
                if (random() % 2 == 0) {
                    text[at] = oddities[random() % oddities.size()];
                } else {
                    text.insert(at, 1, oddities[random() % oddities.size()]);
                }
            }
            const auto expected = test::referenceBase64Bytes(text);
            Base64StreamDecoder decoder(standardValues(), *form);
            Bytes bytes(2 * Base64StreamDecoder::maxBytesFor(text.size()) + 64);
            std::size_t written = 0;
            for (std::size_t offset = 0; offset < text.size();) {
                const std::size_t piece = std::min<std::size_t>(
                    random() % 2 == 0 ? 78 * (1 + random() % 5) : 1 + random() % 300, text.size() - offset);
                written += decoder.decode(std::span(text.data() + offset, piece), bytes.data() + written);
                offset += piece;
            }
            if (!expected) {
                ASSERT_THROW(decoder.finish(bytes.data() + written), Base64InputError);
                continue;
            }
            written += decoder.finish(bytes.data() + written);
            bytes.resize(written);
            ASSERT_EQ(bytes, *expected) << form->name << ", trial " << trial;
        }
    }
}

// The decoder also cuts long pieces into parts of its own; a CR may end such a part too.
TEST(Base64StreamDecoder, APairAcrossTheDecodersOwnPartsIsStillAPair) {
    for (const Base64Kernels* form : availableBase64Kernels()) {
        // Zero to three leading characters leave the decoder at each possible position within a
        // group before the long piece arrives.
        for (std::size_t lead = 0; lead < 4; ++lead) {
            // Puts the CR at each index from 4080 to 4099 of the second piece, on both sides of
            // 4096.
            for (std::size_t before = 4080; before < 4100; ++before) {
                for (const char16_t* after : {u"\nQUJD", u"QUJD", u"\r\nQUJD"}) {
                    const std::u16string first(lead, u'x');
                    const std::u16string second = std::u16string(before, u'A') + u'\r' + after;
                    Base64StreamDecoder decoder(standardValues(), *form);
                    Bytes bytes(2 * Base64StreamDecoder::maxBytesFor(first.size() + second.size()));
                    std::size_t written = decoder.decode(std::span(first.data(), first.size()), bytes.data());
                    written += decoder.decode(std::span(second.data(), second.size()), bytes.data() + written);
                    written += decoder.finish(bytes.data() + written);
                    bytes.resize(written);
                    // The reference result can be dereferenced unchecked, since the long run of
                    // 'A' guarantees that characters remain.
                    ASSERT_EQ(bytes, *test::referenceBase64Bytes(first + second))
                        << form->name << ", " << lead << " + " << before << " + " << test::printable(after);
                }
            }
        }
    }
}

TEST(Base64StreamDecoder, APairSplitAcrossPiecesIsStillAPair) {
    const struct {
        std::vector<std::u16string> pieces;
        Bytes bytes;
    } cases[] = {
        {{u"TW\r", u"\nFu"}, {77, 97, 110}},
        {{u"TW\r", u"", u"\nFu"}, {77, 97, 110}},  // an empty piece in between changes nothing
        {{u"TW\r", u"\r\nFu"}, {77, 96, 5}},
        {{u"TW\r", u"Fu"}, {77, 96, 5}},
        {{u"TWF", u"u\r"}, {77, 97, 110}},  // a CR at the very end stays a character, ignored here
        {{u"TW\r"}, {77, 96}},
    };
    for (const auto& c : cases) {
        Base64StreamDecoder decoder(standardValues());
        Bytes bytes(64);
        std::size_t written = 0;
        for (const auto& piece : c.pieces)
            written += decoder.decode(std::span(piece.data(), piece.size()), bytes.data() + written);
        written += decoder.finish(bytes.data() + written);
        bytes.resize(written);
        EXPECT_EQ(bytes, c.bytes) << test::printable(c.pieces.front());
    }
}

}  // namespace
}  // namespace kestravon
