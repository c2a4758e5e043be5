/* Changing the key of protected bytes through the C interface: the head of each fixture protected with
   one key becomes, in one call or page by page, exactly the head protected with the other, and every
   refusal names the key it concerns and leaves the bytes as they were. */
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "CCheck.h"
#include "CTestFiles.h"
#include "CTests.h"
#include "kestravon.h"

/* Compares the head made by a change of key with one enciphered directly under the other key, so
   neither is judged by fixed bytes. The fixture checks share static buffers: load_plain_head fills
   plain_head, protect_with derives both protected heads from it, and bytes is the working copy
   that the library changes in place. That fixes the order: load, protect twice, then rekey whole,
   by pages and back. test_rekey_head builds the two strong keys first, then derives from them the
   faulty, weak and equivalent texts whose refusals it checks. */
enum { kKeyTextLength = 1024 };

/* Names within the data folder; a file shorter than the head fails load_plain_head. */
static const char* const kFixtures[] = {"nwind.mdb", "DateTestDatabase.mdb", "ASampleDatabase.accdb"};

/* 1,024 hexadecimal digits from a seed, for a strong key: 256 Cyrillic letters (U+0410 to U+044F), each
   with a byte of its own in code page 1251, its low byte written first as the key text has it. */
static void make_key_text(char* text, unsigned long seed) {
    /* Each sprintf also writes a NUL that the next one overwrites. The last lands at text[1024],
       so text needs room for kKeyTextLength + 1 characters. */
    size_t i;
    for (i = 0; i < kKeyTextLength; i += 4) {
        /* Masking to 31 bits gives the same keys whether unsigned long has 32 or 64 bits. */
        seed = (seed * 1103515245UL + 12345UL) & 0x7FFFFFFFUL;
        /* Seed 7 becomes 1282168116 in the first round; shifted right by 16 it is 19564, modulo 64
           that is 44, and 0x10 + 44 is 0x3C, so the text begins "3C04", the letter U+043C. */
        sprintf(text + i, "%02X04", (unsigned)(0x10 + (seed >> 16) % 0x40));
    }
}

/* Set by load_plain_head and read by protect_with, which must not run before it. */
static unsigned char plain_head[KESTRAVON_HEAD_SIZE];
static unsigned char old_head[KESTRAVON_HEAD_SIZE];
static unsigned char new_head[KESTRAVON_HEAD_SIZE];
static unsigned char bytes[KESTRAVON_HEAD_SIZE];

/* Each key text in units of its own: utf16_of_ascii keeps one buffer for every call. */
static unsigned short old_units[kKeyTextLength];
static unsigned short new_units[kKeyTextLength];

/* Widens exactly kKeyTextLength characters and writes no NUL, so the UTF-16 calls must pass the
   length instead of KESTRAVON_NUL_TERMINATED. */
static const unsigned short* units_of(const char* text, unsigned short* units) {
    size_t i;
    for (i = 0; i < kKeyTextLength; ++i) units[i] = (unsigned char)text[i];
    return units;
}

/* Starts from plain_head at each call, so heads for different keys differ by the key alone. */
static int protect_with(unsigned char* head, const char* key_text) {
    memcpy(head, plain_head, KESTRAVON_HEAD_SIZE);
    return kestravon_cipher_head_utf8(head, KESTRAVON_HEAD_SIZE, 0, key_text, KESTRAVON_NUL_TERMINATED, NULL) ==
           KESTRAVON_OK;
}

/* Gives 0 and leaves plain_head as it was when the file cannot be read or is too short. */
static int load_plain_head(const test_paths* paths, const char* fixture) {
    char path[512];
    size_t size = 0;
    unsigned char* file;
    snprintf(path, sizeof path, "%s/%s", paths->data_folder, fixture);
    file = read_whole_file(path, &size);
    if (!file || size < KESTRAVON_HEAD_SIZE) {
        /* free takes a null pointer too, so one branch serves both failures. */
        free(file);
        return 0;
    }
    memcpy(plain_head, file, KESTRAVON_HEAD_SIZE);
    free(file);
    return 1;
}

static void check_fixture(const test_paths* paths, const char* fixture, const char* old_key, const char* new_key) {
    /* Neither 99 is a valid answer here: a successful call must write 0 to both. */
    size_t bad_position = 99;
    int bad_key = 99;
    size_t offset;
    c_check_case("%s: the head protected with the old key becomes the head protected with the new key", fixture);
    CHECK(load_plain_head(paths, fixture));
    CHECK(protect_with(old_head, old_key) && protect_with(new_head, new_key));

    memcpy(bytes, old_head, sizeof bytes);
    CHECK_STATUS(kestravon_rekey_head_utf8(bytes, sizeof bytes, 0, old_key, KESTRAVON_NUL_TERMINATED, new_key,
                                           KESTRAVON_NUL_TERMINATED, &bad_position, &bad_key),
                 KESTRAVON_OK);
    CHECK(bad_position == 0 && bad_key == 0);
    CHECK_BYTES(bytes, new_head, sizeof bytes);

    c_check_case("%s: the same in UTF-16 and page by page, at each page's offset", fixture);
    memcpy(bytes, old_head, sizeof bytes);
    /* The first piece has 4089 bytes, so the next ones begin at 4089, 8185 and so on, off the
       multiples of 4096, and rest shortens the last. The first size is not limited by rest, so the
       head must have at least 4089 bytes. */
    for (offset = 0; offset < KESTRAVON_HEAD_SIZE;) {
        const size_t rest = KESTRAVON_HEAD_SIZE - offset;
        const size_t size = offset == 0 ? 4089 : (rest < 4096 ? rest : 4096);
        CHECK_STATUS(
            kestravon_rekey_head_utf16(bytes + offset, size, offset, units_of(old_key, old_units), kKeyTextLength,
                                       units_of(new_key, new_units), kKeyTextLength, NULL, NULL),
            KESTRAVON_OK);
        offset += size;
    }
    CHECK_BYTES(bytes, new_head, sizeof bytes);

    c_check_case("%s: changing the key back gives the head protected with the old key", fixture);
    /* Goes on from the bytes the page loop left, now under the new key, and passes counted lengths
       where the first call relied on the NUL. */
    CHECK_STATUS(
        kestravon_rekey_head_utf8(bytes, sizeof bytes, 0, new_key, kKeyTextLength, old_key, kKeyTextLength, NULL, NULL),
        KESTRAVON_OK);
    CHECK_BYTES(bytes, old_head, sizeof bytes);
}

typedef struct refused_pair {
    const char* what;
    const char* old_key;
    const char* new_key;
    kestravon_status status;
    int bad_key;
    /* Counted from 1; 0 when the refusal concerns the key as a whole and no single character. */
    size_t bad_position;
} refused_pair;

static void check_refused(const refused_pair* pair) {
    unsigned char untouched[600];
    unsigned char buffer[600];
    size_t bad_position = 99;
    int bad_key = 99;
    size_t i;
    /* The pattern takes 256 different values before it repeats, so a changed or shifted byte
       shows: byte 0 is 1, byte 20 is 261 cut to 5. */
    for (i = 0; i < sizeof buffer; ++i) buffer[i] = untouched[i] = (unsigned char)(i * 13 + 1);
    c_check_case("refused: %s", pair->what);
    CHECK_STATUS(kestravon_rekey_head_utf8(buffer, sizeof buffer, 1000, pair->old_key, KESTRAVON_NUL_TERMINATED,
                                           pair->new_key, KESTRAVON_NUL_TERMINATED, &bad_position, &bad_key),
                 pair->status);
    CHECK(bad_key == pair->bad_key);
    CHECK(bad_position == pair->bad_position);
    CHECK_BYTES(buffer, untouched, sizeof buffer);
}

void test_rekey_head(const test_paths* paths) {
    static char old_key[kKeyTextLength + 1];
    static char new_key[kKeyTextLength + 1];
    static char lower_case[kKeyTextLength + 1];
    /* Room for 1,024 digits, the extra one and the NUL. */
    static char one_digit_more[kKeyTextLength + 2];
    static char twice[2 * kKeyTextLength + 1];
    static char bad_digit[kKeyTextLength + 1];
    static char weak[kKeyTextLength + 1];
    size_t i;
    make_key_text(old_key, 7UL);
    make_key_text(new_key, 1234567UL);
    for (i = 0; i < sizeof kFixtures / sizeof kFixtures[0]; ++i) check_fixture(paths, kFixtures[i], old_key, new_key);

    /* The loop includes index kKeyTextLength, so the NUL is copied as well. */
    for (i = 0; i <= kKeyTextLength; ++i) {
        const char c = old_key[i];
        lower_case[i] = (char)(c >= 'A' && c <= 'F' ? c - 'A' + 'a' : c);
    }
    /* 1,025 digits: the last is not read. 2,048: the key schedule reads only the first 256 key bytes. */
    snprintf(one_digit_more, sizeof one_digit_more, "%s7", old_key);
    snprintf(twice, sizeof twice, "%s%s", old_key, old_key);
    memcpy(bad_digit, new_key, sizeof bad_digit);
    /* Index 40 is the 41st character, the position the table below expects. */
    bad_digit[40] = 'G';
    /* Units 0x0100 to 0x01FF have no byte of their own in code page 1251. */
    for (i = 0; i < kKeyTextLength; i += 4) memcpy(weak + i, "FF01", 4);
    /* The loop copied four digits at a time without a NUL, and the refusal checks pass this text
       as NUL-terminated. */
    weak[kKeyTextLength] = '\0';
    {
        /* Positions may lie just past the text: "123456" has six characters and is reported at 7,
           where the next digit is wanted. "zz" expects the empty-key status, so a text too short
           for a key is refused as such before its letters are judged. */
        const refused_pair pairs[] = {
            {"an old key text too short to give a key", "12", new_key, KESTRAVON_ERROR_KEY_EMPTY, KESTRAVON_OLD_KEY, 0},
            {"an empty new key text", old_key, "", KESTRAVON_ERROR_KEY_EMPTY, KESTRAVON_NEW_KEY, 0},
            {"a letter that is no digit in the new key", old_key, bad_digit, KESTRAVON_ERROR_KEY_TEXT_NOT_HEX,
             KESTRAVON_NEW_KEY, 41},
            {"an old key cut short", "123456", new_key, KESTRAVON_ERROR_KEY_TEXT_CUT_SHORT, KESTRAVON_OLD_KEY, 7},
            {"an old key that is not UTF-8", "12\xC3", new_key, KESTRAVON_ERROR_KEY_TEXT_ENCODING, KESTRAVON_OLD_KEY,
             3},
            {"both keys bad: the old one is named", "zz", "", KESTRAVON_ERROR_KEY_EMPTY, KESTRAVON_OLD_KEY, 0},
            {"a weak new key", old_key, weak, KESTRAVON_ERROR_WEAK_NEW_KEY, KESTRAVON_NEW_KEY, 0},
            {"the same key text", old_key, old_key, KESTRAVON_ERROR_SAME_KEY, KESTRAVON_NEW_KEY, 0},
            {"the same key in small letters", old_key, lower_case, KESTRAVON_ERROR_SAME_KEY, KESTRAVON_NEW_KEY, 0},
            {"the same key with a digit that is not read", one_digit_more, old_key, KESTRAVON_ERROR_SAME_KEY,
             KESTRAVON_NEW_KEY, 0},
            {"the same key written twice", old_key, twice, KESTRAVON_ERROR_SAME_KEY, KESTRAVON_NEW_KEY, 0},
        };
        for (i = 0; i < sizeof pairs / sizeof pairs[0]; ++i) check_refused(&pairs[i]);
    }

    c_check_case("a weak old key is accepted: files protected with old keys stay changeable");
    /* Just the status is checked here, so the contents do not matter. */
    memset(bytes, 0, sizeof bytes);
    CHECK_STATUS(kestravon_rekey_head_utf8(bytes, 64, 0, weak, KESTRAVON_NUL_TERMINATED, new_key,
                                           KESTRAVON_NUL_TERMINATED, NULL, NULL),
                 KESTRAVON_OK);

    c_check_case("arguments");
    {
        int bad_key = 99;
        /* A null key text is an invalid argument even with length 0, unlike the empty text ""
           above, and bad_key still tells which key it was. */
        CHECK_STATUS(kestravon_rekey_head_utf8(bytes, 10, 0, NULL, 0, new_key, kKeyTextLength, NULL, &bad_key),
                     KESTRAVON_ERROR_INVALID_ARGUMENT);
        CHECK(bad_key == KESTRAVON_OLD_KEY);
        CHECK_STATUS(kestravon_rekey_head_utf16(bytes, 10, 0, units_of(old_key, old_units), kKeyTextLength, NULL, 0,
                                                NULL, &bad_key),
                     KESTRAVON_ERROR_INVALID_ARGUMENT);
        CHECK(bad_key == KESTRAVON_NEW_KEY);
        /* One byte at offset KESTRAVON_HEAD_SIZE lies just past the head. bad_key still holds
           KESTRAVON_NEW_KEY from the call before, so the call has to reset it to 0. */
        CHECK_STATUS(kestravon_rekey_head_utf8(bytes, 1, KESTRAVON_HEAD_SIZE, old_key, kKeyTextLength, new_key,
                                               kKeyTextLength, NULL, &bad_key),
                     KESTRAVON_ERROR_INVALID_ARGUMENT);
        CHECK(bad_key == 0);
        /* The largest size_t plus 2 wraps round to 1, so a plain check of offset + size would let
           this pass. */
        CHECK_STATUS(kestravon_rekey_head_utf8(bytes, 2, (size_t)-1, old_key, kKeyTextLength, new_key, kKeyTextLength,
                                               NULL, NULL),
                     KESTRAVON_ERROR_INVALID_ARGUMENT);
        CHECK_STATUS(
            kestravon_rekey_head_utf8(NULL, 1, 0, old_key, kKeyTextLength, new_key, kKeyTextLength, NULL, NULL),
            KESTRAVON_ERROR_INVALID_ARGUMENT);
        /* An empty range at the very end of the head is valid, and with no bytes to change the
           pointer may be null. */
        CHECK_STATUS(kestravon_rekey_head_utf8(NULL, 0, KESTRAVON_HEAD_SIZE, old_key, kKeyTextLength, new_key,
                                               kKeyTextLength, NULL, NULL),
                     KESTRAVON_OK);
    }
}
