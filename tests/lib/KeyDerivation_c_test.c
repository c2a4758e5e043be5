/* The key derivation through the C interface: every vector of tests/data/key-derivation.tsv, key
   texts in UTF-8 and UTF-16, and the refusals with their positions. */
#include <stdio.h>
#include <string.h>

#include "CCheck.h"
#include "CTestFiles.h"
#include "CTests.h"
#include "KeyVectorTable.h"
#include "ReferenceRc4.h"
#include "kestravon.h"

/* Drives the library's C functions with key texts and compares statuses, key bytes, lengths, error
   positions and keystream with fixed tables, with a separate RC4, and between the two encodings.
   The vector test loads its table and sends each row to one of three checks, chosen by the key
   string column; the other entry points work from texts and tables written here. The head-sized
   buffers and the array behind utf16_of_ascii are shared, so a check fills what it is about to use
   and relies on nothing left by an earlier one. The entry points therefore need no fixed order. */
enum { kMaxKeyBytes = 1024 };

/* Each buffer takes 65536 bytes, so the three are static rather than on the stack. Their contents
   outlive a test: set the bytes before a call whose result is compared. */
static unsigned char head[KESTRAVON_HEAD_SIZE];
static unsigned char other_head[KESTRAVON_HEAD_SIZE];
static unsigned char reference[KESTRAVON_HEAD_SIZE];

/* Widens ASCII text to UTF-16 units in one static array, so the next call overwrites the units
   returned here. No zero is appended, so the caller must pass the length along with the pointer.
   The copy stops at 4096 units, and a longer text must not be given. */
const unsigned short* utf16_of_ascii(const char* text, size_t length) {
    static unsigned short units[4096];
    size_t i;
    /* Going through unsigned char keeps a byte above 0x7F from being sign-extended into a unit
       such as 0xFFFF where char is signed. */
    for (i = 0; i < length && i < sizeof units / sizeof units[0]; ++i) units[i] = (unsigned char)text[i];
    return units;
}

typedef struct expected_refusal {
    const char* name;
    kestravon_status status;
    /* Counted from 1, so a wrong first character is 1. A text that is cut short is reported one
       past its last character: 7 for six digits, 1031 for 1030. */
    size_t position;
} expected_refusal;

/* The vectors whose key text does not convert, with what the library must say about them. */
static const expected_refusal kRefusals[] = {
    {"six-digits", KESTRAVON_ERROR_KEY_TEXT_CUT_SHORT, 7},
    {"1030-digits", KESTRAVON_ERROR_KEY_TEXT_CUT_SHORT, 1031},
    {"space-inside", KESTRAVON_ERROR_KEY_TEXT_NOT_HEX, 11},
    {"line-break-inside", KESTRAVON_ERROR_KEY_TEXT_NOT_HEX, 101},
    {"non-hex-digit", KESTRAVON_ERROR_KEY_TEXT_NOT_HEX, 1},
};

static const expected_refusal* refusal_for(const char* name) {
    size_t i;
    for (i = 0; i < sizeof kRefusals / sizeof kRefusals[0]; ++i) {
        if (strcmp(kRefusals[i].name, name) == 0) return &kRefusals[i];
    }
    /* The caller turns this into a failed check, so a vector newly marked as an error cannot pass
       without a row in kRefusals. */
    return NULL;
}

/* A refused key text refuses every operation alike and leaves the caller's buffer as it was. */
static void check_refused(const key_vector* vector, kestravon_status status, size_t position) {
    const unsigned short* units = utf16_of_ascii(vector->key_text, vector->key_text_length);
    unsigned char bytes[kMaxKeyBytes];
    unsigned char untouched[64];
    size_t key_length = 99;
    size_t bad_position = 99;

    CHECK_STATUS(kestravon_derive_key_utf8(vector->key_text, vector->key_text_length, bytes, sizeof bytes, &key_length,
                                           &bad_position),
                 status);
    CHECK(key_length == 0);
    CHECK(bad_position == position);
    bad_position = 99;
    CHECK_STATUS(
        kestravon_derive_key_utf16(units, vector->key_text_length, bytes, sizeof bytes, &key_length, &bad_position),
        status);
    CHECK(bad_position == position);

    memset(head, 0x5A, sizeof untouched);
    memset(untouched, 0x5A, sizeof untouched);
    bad_position = 99;
    CHECK_STATUS(
        kestravon_cipher_head_utf8(head, sizeof untouched, 0, vector->key_text, vector->key_text_length, &bad_position),
        status);
    CHECK(bad_position == position);
    CHECK_STATUS(kestravon_cipher_head_utf16(head, sizeof untouched, 0, units, vector->key_text_length, NULL), status);
    CHECK_BYTES(head, untouched, sizeof untouched);
}

/* The key bytes, the key length and the whole head's keystream, in UTF-8 and in UTF-16. */
static void check_derived(const key_vector* vector) {
    const unsigned short* units = utf16_of_ascii(vector->key_text, vector->key_text_length);
    unsigned char expected_bytes[kMaxKeyBytes];
    unsigned char expected_keystream[32];
    unsigned char bytes[kMaxKeyBytes];
    unsigned char bytes_from_utf16[kMaxKeyBytes];
    const size_t expected_count = bytes_from_hex(vector->key_bytes, expected_bytes, sizeof expected_bytes);
    size_t key_length = 0;
    size_t utf16_key_length = 0;
    size_t bad_position = 99;

    CHECK(expected_count == strlen(vector->key_string) / 4);
    CHECK(bytes_from_hex(vector->keystream_start, expected_keystream, sizeof expected_keystream) == 32);
    CHECK_STATUS(kestravon_derive_key_utf8(vector->key_text, vector->key_text_length, bytes, sizeof bytes, &key_length,
                                           &bad_position),
                 KESTRAVON_OK);
    CHECK(bad_position == 0);
    CHECK(key_length == expected_count);
    CHECK_BYTES(bytes, expected_bytes, expected_count);
    CHECK_STATUS(kestravon_derive_key_utf16(units, vector->key_text_length, bytes_from_utf16, sizeof bytes_from_utf16,
                                            &utf16_key_length, NULL),
                 KESTRAVON_OK);
    CHECK(utf16_key_length == expected_count);
    CHECK_BYTES(bytes_from_utf16, expected_bytes, expected_count);

    memset(head, 0, sizeof head);
    CHECK_STATUS(kestravon_cipher_head_utf8(head, sizeof head, 0, vector->key_text, vector->key_text_length, NULL),
                 KESTRAVON_OK);
    CHECK_BYTES(head, expected_keystream, sizeof expected_keystream);
    memset(other_head, 0, sizeof other_head);
    CHECK_STATUS(kestravon_cipher_head_utf16(other_head, sizeof other_head, 0, units, vector->key_text_length, NULL),
                 KESTRAVON_OK);
    CHECK_BYTES(other_head, head, sizeof head);
    /* The derived key bytes and length, put into standard RC4, give the very same keystream. */
    reference_rc4_keystream(expected_bytes, expected_count, reference, sizeof reference);
    CHECK_BYTES(head, reference, sizeof head);
}

/* A key text of fewer than three characters gives no key. The window then leaves the head as it is
   (the vectors' keystream of zero bytes); the library says so instead of pretending to decipher. */
static void check_keyless(const key_vector* vector) {
    unsigned char bytes[kMaxKeyBytes];
    unsigned char untouched[64];
    size_t key_length = 99;
    CHECK(strcmp(vector->key_bytes, "-") == 0);
    CHECK_STATUS(
        kestravon_derive_key_utf8(vector->key_text, vector->key_text_length, bytes, sizeof bytes, &key_length, NULL),
        KESTRAVON_ERROR_KEY_EMPTY);
    CHECK(key_length == 0);
    memset(head, 0x5A, sizeof untouched);
    memset(untouched, 0x5A, sizeof untouched);
    CHECK_STATUS(kestravon_cipher_head_utf8(head, sizeof untouched, 0, vector->key_text, vector->key_text_length, NULL),
                 KESTRAVON_ERROR_KEY_EMPTY);
    CHECK_BYTES(head, untouched, sizeof untouched);
}

/* The key string column decides the check: "error" is a text that must be refused, "-" one that
   yields no key, and other values are the digits of a key string. */
void test_every_key_vector(const test_paths* paths) {
    char path[512];
    key_vector_table table;
    size_t i;
    size_t refused = 0;
    snprintf(path, sizeof path, "%s/key-derivation.tsv", paths->data_folder);
    CHECK(load_key_vectors(path, &table));
    /* A table that loaded with few or no rows would let the loop pass having checked almost
       nothing, hence the lower bound. */
    CHECK(table.count >= 20);
    for (i = 0; i < table.count; ++i) {
        const key_vector* vector = &table.vectors[i];
        const expected_refusal* refusal = refusal_for(vector->name);
        c_check_case("%s", vector->name);
        if (strcmp(vector->key_string, "error") == 0) {
            CHECK(refusal != NULL);
            if (refusal) check_refused(vector, refusal->status, refusal->position);
            ++refused;
        } else if (strcmp(vector->key_string, "-") == 0) {
            check_keyless(vector);
        } else {
            check_derived(vector);
        }
    }
    /* The count below belongs to no single vector, so the name of the last one is cleared first. */
    c_check_case("");
    /* The name lookup catches a refused vector without a row; this count catches the reverse, a
       row whose vector has gone from the table. */
    CHECK(refused == sizeof kRefusals / sizeof kRefusals[0]);
    free_key_vectors(&table);
}

/* A UTF-8 text with its length in bytes, zero bytes inside included. */
#define UTF8(literal) literal, sizeof literal - 1

/* One text in both encodings, with explicit lengths because one row has a zero inside. The lengths
   may differ: ABCD and a Cyrillic letter take 6 bytes in UTF-8 but 5 units in UTF-16. The unit
   array has no room for a terminator in the longest row. */
typedef struct key_text_form {
    const char* name;
    const char* utf8;
    size_t utf8_length;
    unsigned short utf16[8];
    size_t utf16_length;
    kestravon_status status;
    size_t position;
    size_t key_length;
    /* Compared just for rows that succeed. The digits ABCD make the unit 0xCDAB, low byte first,
       which has no byte in code page 1251 and becomes 0x3F, a question mark. The digits 41004200
       make 0x0041 and 0x0042, so the first key byte is 0x41. */
    unsigned char first_key_byte;
} key_text_form;

/* Positions count characters; everything before a bad character is a hexadecimal digit, so UTF-8 and
   UTF-16 give the same position. The length that decides how much of the text is read counts UTF-16
   units, never UTF-8 bytes. */
static const key_text_form kForms[] = {
    /* Five characters (six UTF-8 bytes): the fifth is ignored, as in "ABCDE". */
    {"cyrillic letter ignored at the end",
     UTF8("ABCD\xD0\x96"),
     {0x41, 0x42, 0x43, 0x44, 0x0416},
     5,
     KESTRAVON_OK,
     0,
     1,
     0x3F},
    {"cyrillic letter inside",
     UTF8("AB\xD0\x96"
          "D"),
     {0x41, 0x42, 0x0416, 0x44},
     4,
     KESTRAVON_ERROR_KEY_TEXT_NOT_HEX,
     3,
     0,
     0},
    /* A character beyond the basic plane is two units: "ABC" and it make five units, so the second
       key byte is read from "C" and the first half of the pair. */
    {"surrogate pair",
     UTF8("ABC\xF0\x9F\x98\x80"),
     {0x41, 0x42, 0x43, 0xD83D, 0xDE00},
     5,
     KESTRAVON_ERROR_KEY_TEXT_NOT_HEX,
     4,
     0,
     0},
    {"lower case", UTF8("abcd"), {0x61, 0x62, 0x63, 0x64}, 4, KESTRAVON_OK, 0, 1, 0x3F},
    {"ascii key string units",
     UTF8("41004200"),
     {0x34, 0x31, 0x30, 0x30, 0x34, 0x32, 0x30, 0x30},
     8,
     KESTRAVON_OK,
     0,
     2,
     0x41},
    {"zero inside", UTF8("AB\0D"), {0x41, 0x42, 0, 0x44}, 4, KESTRAVON_ERROR_KEY_TEXT_NOT_HEX, 3, 0, 0},
    {"two characters", UTF8("AB"), {0x41, 0x42}, 2, KESTRAVON_ERROR_KEY_EMPTY, 0, 0, 0},
};

static void check_form(const key_text_form* form) {
    unsigned char bytes[KESTRAVON_RC4_KEY_BYTES_USED];
    size_t key_length = 99;
    size_t bad_position = 99;
    c_check_case("%s", form->name);
    CHECK_STATUS(
        kestravon_derive_key_utf8(form->utf8, form->utf8_length, bytes, sizeof bytes, &key_length, &bad_position),
        form->status);
    CHECK(bad_position == form->position);
    CHECK(key_length == form->key_length);
    if (form->status == KESTRAVON_OK) CHECK(bytes[0] == form->first_key_byte);
    key_length = 99;
    bad_position = 99;
    bytes[0] = 0;
    CHECK_STATUS(
        kestravon_derive_key_utf16(form->utf16, form->utf16_length, bytes, sizeof bytes, &key_length, &bad_position),
        form->status);
    CHECK(bad_position == form->position);
    CHECK(key_length == form->key_length);
    if (form->status == KESTRAVON_OK) CHECK(bytes[0] == form->first_key_byte);
}

/* The position is that of the character that fails to decode, counted from 1: 4 for a stray byte
   after ABC. The length comes from strlen, so a text passed here must not contain a zero byte. */
static void check_malformed_utf8(const char* name, const char* text, size_t position) {
    unsigned char bytes[KESTRAVON_RC4_KEY_BYTES_USED];
    unsigned char untouched[4] = {1, 2, 3, 4};
    unsigned char buffer[4] = {1, 2, 3, 4};
    size_t key_length = 99;
    size_t bad_position = 0;
    c_check_case("malformed UTF-8: %s", name);
    CHECK_STATUS(kestravon_derive_key_utf8(text, strlen(text), bytes, sizeof bytes, &key_length, &bad_position),
                 KESTRAVON_ERROR_KEY_TEXT_ENCODING);
    CHECK(bad_position == position);
    CHECK_STATUS(kestravon_cipher_head_utf8(buffer, sizeof buffer, 0, text, strlen(text), &bad_position),
                 KESTRAVON_ERROR_KEY_TEXT_ENCODING);
    CHECK_BYTES(buffer, untouched, sizeof buffer);
}

void test_key_text_forms(const test_paths* paths) {
    static const unsigned short nul_terminated_units[] = {0x41, 0x42, 0x43, 0x44, 0};
    unsigned char bytes[KESTRAVON_RC4_KEY_BYTES_USED];
    size_t key_length = 0;
    size_t i;
    (void)paths;
    for (i = 0; i < sizeof kForms / sizeof kForms[0]; ++i) check_form(&kForms[i]);

    check_malformed_utf8("stray byte", "ABC\xFF", 4);
    check_malformed_utf8("overlong form",
                         "AB\xC0\x80"
                         "CD",
                         3);
    check_malformed_utf8("cut short in the part that would be ignored", "ABCD\xD0", 5);

    c_check_case("texts that end at their zero");
    CHECK_STATUS(kestravon_derive_key_utf8("ABCD", KESTRAVON_NUL_TERMINATED, bytes, sizeof bytes, &key_length, NULL),
                 KESTRAVON_OK);
    CHECK(key_length == 1 && bytes[0] == 0x3F);
    key_length = 0;
    CHECK_STATUS(kestravon_derive_key_utf16(nul_terminated_units, KESTRAVON_NUL_TERMINATED, bytes, sizeof bytes,
                                            &key_length, NULL),
                 KESTRAVON_OK);
    CHECK(key_length == 1 && bytes[0] == 0x3F);
}

void test_arguments_and_buffers(const test_paths* paths) {
    char key_text[2049];
    /* Larger than the 256 bytes a call may write, which leaves room to look at the byte just after
       them. */
    unsigned char bytes[300];
    unsigned char whole[512];
    size_t key_length = 0;
    size_t i;
    (void)paths;
    /* 2,048 digits: a key string of 512 units, of which the key schedule reads the first 256. */
    for (i = 0; i < 2048; ++i) key_text[i] = "0123456789ABCDEF"[(i * 7 + i / 16) % 16];
    key_text[2048] = '\0';

    c_check_case("required pointers");
    CHECK_STATUS(kestravon_derive_key_utf8(NULL, 4, bytes, sizeof bytes, &key_length, NULL),
                 KESTRAVON_ERROR_INVALID_ARGUMENT);
    /* A null key text is refused even with length zero; it does not count as an empty text. */
    CHECK_STATUS(kestravon_derive_key_utf16(NULL, 0, bytes, sizeof bytes, &key_length, NULL),
                 KESTRAVON_ERROR_INVALID_ARGUMENT);
    CHECK_STATUS(kestravon_derive_key_utf8("ABCD", 4, bytes, sizeof bytes, NULL, NULL),
                 KESTRAVON_ERROR_INVALID_ARGUMENT);
    /* A null buffer is an invalid argument when its capacity is not zero. With capacity zero,
       further down, it is a way to ask for the length. */
    CHECK_STATUS(kestravon_derive_key_utf8("ABCD", 4, NULL, 4, &key_length, NULL), KESTRAVON_ERROR_INVALID_ARGUMENT);

    c_check_case("key bytes buffers");
    CHECK_STATUS(kestravon_derive_key_utf8(key_text, 2048, whole, sizeof whole, &key_length, NULL), KESTRAVON_OK);
    CHECK(key_length == 512);
    memset(bytes, 0xEE, sizeof bytes);
    /* Room for 256 bytes is enough for a longer key: the call succeeds, writes the first 256 and
       still reports the full length of 512. */
    CHECK_STATUS(kestravon_derive_key_utf8(key_text, 2048, bytes, KESTRAVON_RC4_KEY_BYTES_USED, &key_length, NULL),
                 KESTRAVON_OK);
    CHECK(key_length == 512);
    CHECK_BYTES(bytes, whole, KESTRAVON_RC4_KEY_BYTES_USED);
    /* The fill value must survive here, which shows that the write stopped at the given capacity. */
    CHECK(bytes[KESTRAVON_RC4_KEY_BYTES_USED] == 0xEE);
    /* 1024 digits give 256 key bytes, so 255 is one too few. The needed length is reported even
       with this error, so a caller can allocate and try again. */
    CHECK_STATUS(kestravon_derive_key_utf8(key_text, 1024, bytes, 255, &key_length, NULL),
                 KESTRAVON_ERROR_BUFFER_TOO_SMALL);
    CHECK(key_length == 256);
    CHECK_STATUS(kestravon_derive_key_utf8(key_text, 1024, NULL, 0, &key_length, NULL),
                 KESTRAVON_ERROR_BUFFER_TOO_SMALL);
    CHECK(key_length == 256);
    /* 256 bytes with the length 512 reproduce the transform: the schedule never reads further. */
    reference_rc4_keystream(bytes, 512, reference, sizeof reference);
    memset(head, 0, sizeof head);
    CHECK_STATUS(kestravon_cipher_head_utf8(head, sizeof head, 0, key_text, 2048, NULL), KESTRAVON_OK);
    CHECK_BYTES(head, reference, sizeof head);

    c_check_case("head ranges");
    CHECK_STATUS(kestravon_cipher_head_utf8(head, KESTRAVON_HEAD_SIZE + 1, 0, key_text, 1024, NULL),
                 KESTRAVON_ERROR_INVALID_ARGUMENT);
    CHECK_STATUS(kestravon_cipher_head_utf8(head, 1, KESTRAVON_HEAD_SIZE, key_text, 1024, NULL),
                 KESTRAVON_ERROR_INVALID_ARGUMENT);
    /* Offset plus size wraps round to 1 here, so a range check that merely added the two would let
       this through. */
    CHECK_STATUS(kestravon_cipher_head_utf8(head, 2, (size_t)-1, key_text, 1024, NULL),
                 KESTRAVON_ERROR_INVALID_ARGUMENT);
    CHECK_STATUS(kestravon_cipher_head_utf8(NULL, 1, 0, key_text, 1024, NULL), KESTRAVON_ERROR_INVALID_ARGUMENT);
    /* An empty range at the very end of the head is valid, and with no bytes to touch the buffer
       may be null. */
    CHECK_STATUS(kestravon_cipher_head_utf8(NULL, 0, KESTRAVON_HEAD_SIZE, key_text, 1024, NULL), KESTRAVON_OK);

    c_check_case("head in pieces");
    /* A reader that deciphers the head page by page gets what one call over the whole head gives. */
    memset(head, 0, sizeof head);
    memset(other_head, 0, sizeof other_head);
    CHECK_STATUS(kestravon_cipher_head_utf8(head, sizeof head, 0, key_text, 1024, NULL), KESTRAVON_OK);
    /* The pieces start off the page boundaries: 0 to 4088, then 4089 to 8184, and so on up to
       65528, with the last 7 bytes done after the loop. They must meet exactly, since a gap would
       leave zeros and an overlap would apply the keystream twice. */
    for (i = 0; i < KESTRAVON_HEAD_SIZE; i += 4096) {
        const size_t offset = i == 0 ? 0 : i - 7;
        const size_t size = i == 0 ? 4089 : 4096;
        CHECK_STATUS(kestravon_cipher_head_utf8(other_head + offset, size, offset, key_text, 1024, NULL), KESTRAVON_OK);
    }
    CHECK_STATUS(kestravon_cipher_head_utf8(other_head + 65529, 7, 65529, key_text, 1024, NULL), KESTRAVON_OK);
    CHECK_BYTES(other_head, head, sizeof head);
    /* Applying the transform twice restores the bytes. */
    CHECK_STATUS(kestravon_cipher_head_utf8(head, sizeof head, 0, key_text, 1024, NULL), KESTRAVON_OK);
    /* The head held the keystream of a zero head, so the second pass must bring back zeros. */
    memset(other_head, 0, sizeof other_head);
    CHECK_BYTES(head, other_head, sizeof head);
}

/* Every status there is, in order. */
static const kestravon_status kStatuses[] = {KESTRAVON_OK,
                                             KESTRAVON_ERROR_INVALID_ARGUMENT,
                                             KESTRAVON_ERROR_KEY_TEXT_NOT_HEX,
                                             KESTRAVON_ERROR_KEY_TEXT_CUT_SHORT,
                                             KESTRAVON_ERROR_KEY_TEXT_ENCODING,
                                             KESTRAVON_ERROR_KEY_EMPTY,
                                             KESTRAVON_ERROR_BUFFER_TOO_SMALL,
                                             KESTRAVON_ERROR_INPUT_MISSING,
                                             KESTRAVON_ERROR_INPUT_TOO_SHORT,
                                             KESTRAVON_ERROR_OUTPUT_EXISTS,
                                             KESTRAVON_ERROR_SAME_FILE,
                                             KESTRAVON_ERROR_IO,
                                             KESTRAVON_ERROR_OUT_OF_MEMORY,
                                             KESTRAVON_ERROR_INTERNAL,
                                             KESTRAVON_ERROR_INPUT_INTERRUPTED,
                                             KESTRAVON_ERROR_WEAK_NEW_KEY,
                                             KESTRAVON_ERROR_SAME_KEY,
                                             KESTRAVON_OTHERS_STILL_IN,
                                             KESTRAVON_ERROR_RUN_KEY_MISMATCH};

void test_status_texts_and_version(const test_paths* paths) {
    char expected_version[32];
    size_t i;
    size_t other;
    (void)paths;
    for (i = 0; i < sizeof kStatuses / sizeof kStatuses[0]; ++i) {
        const char* english = kestravon_status_text(kStatuses[i], KESTRAVON_LANGUAGE_ENGLISH);
        const char* russian = kestravon_status_text(kStatuses[i], KESTRAVON_LANGUAGE_RUSSIAN);
        c_check_case("status %d", (int)kStatuses[i]);
        CHECK(english != NULL && english[0] != '\0' && strcmp(english, "unknown status") != 0);
        CHECK(russian != NULL && (unsigned char)russian[0] >= 0xD0); /* Cyrillic in UTF-8 */
        for (other = 0; other < i; ++other) {
            CHECK(strcmp(english, kestravon_status_text(kStatuses[other], KESTRAVON_LANGUAGE_ENGLISH)) != 0);
            CHECK(strcmp(russian, kestravon_status_text(kStatuses[other], KESTRAVON_LANGUAGE_RUSSIAN)) != 0);
        }
    }
    c_check_case("unknown values");
    CHECK(strcmp(kestravon_status_text((kestravon_status)99, KESTRAVON_LANGUAGE_ENGLISH), "unknown status") == 0);
    CHECK(strcmp(kestravon_status_text((kestravon_status)-1, KESTRAVON_LANGUAGE_ENGLISH), "unknown status") == 0);
    CHECK(strcmp(kestravon_status_text((kestravon_status)(KESTRAVON_ERROR_RUN_KEY_MISMATCH + 1),
                                       KESTRAVON_LANGUAGE_ENGLISH),
                 "unknown status") == 0);
    CHECK(kestravon_status_text(KESTRAVON_OK, (kestravon_language)7) != NULL);

    c_check_case("version");
    snprintf(expected_version, sizeof expected_version, "%d.%d.%d", KESTRAVON_VERSION_MAJOR, KESTRAVON_VERSION_MINOR,
             KESTRAVON_VERSION_PATCH);
    CHECK(strcmp(kestravon_version(), expected_version) == 0);
}
