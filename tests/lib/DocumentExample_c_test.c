/* The worked example of docs/key-derivation.md, read from the document itself: the library and a
   plain RC4 written from the document's description must both give the numbers it shows; and the
   constants of its Visual Basic, which a VBA module copies, are the header's. */
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "CCheck.h"
#include "CTestFiles.h"
#include "CTests.h"
#include "ReferenceRc4.h"
#include "kestravon.h"

enum { kValueSize = 256 };

/* The rest of the line that starts with the label, the spaces after the label skipped; empty when no
   line does. */
static void value_of(const char* document, const char* label, char* value) {
    char line_start[64];
    const char* found;
    size_t length;
    snprintf(line_start, sizeof line_start, "\n%s", label);
    value[0] = '\0';
    found = strstr(document, line_start);
    if (!found) return;
    found += strlen(line_start);
    while (*found == ' ') ++found;
    length = strcspn(found, "\r\n");
    if (length >= kValueSize) length = kValueSize - 1;
    memcpy(value, found, length);
    value[length] = '\0';
}

/* Key string unit k holds key byte 2k in its low half and key byte 2k + 1 in its high half. */
static unsigned unit_from_key_text(const char* key_text, size_t k) {
    unsigned char pair[2];
    char digits[5];
    memcpy(digits, key_text + 4 * k, 4);
    digits[4] = '\0';
    if (bytes_from_hex(digits, pair, 2) != 2) return 0x10000;
    return pair[0] | (unsigned)pair[1] << 8;
}

static void check_units(const char* key_text, const char* units_text, const unsigned char* key_bytes, size_t count) {
    size_t k;
    for (k = 0; k < count; ++k) {
        unsigned unit = 0;
        char alone[16];
        unsigned char byte = 0;
        size_t key_length = 0;
        c_check_case("document example, key string unit %zu", k);
        CHECK(sscanf(units_text + 5 * k, "%4x", &unit) == 1);
        CHECK(unit == unit_from_key_text(key_text, k));
        /* The unit alone as a key string: its byte through code page 1251. */
        snprintf(alone, sizeof alone, "%02X%02X", unit & 0xFFu, (unit >> 8) & 0xFFu);
        CHECK_STATUS(kestravon_derive_key_utf8(alone, 4, &byte, 1, &key_length, NULL), KESTRAVON_OK);
        CHECK(key_length == 1 && byte == key_bytes[k]);
    }
}

/* The values of kestravon.h by name, for the constants that the document's Visual Basic declares. */
typedef struct named_value {
    const char* name;
    long value;
} named_value;
#define NAMED(name) \
    { #name, (long)(name) }
static const named_value kHeaderValues[] = {
    NAMED(KESTRAVON_OK),
    NAMED(KESTRAVON_ERROR_INVALID_ARGUMENT),
    NAMED(KESTRAVON_ERROR_KEY_TEXT_NOT_HEX),
    NAMED(KESTRAVON_ERROR_KEY_TEXT_CUT_SHORT),
    NAMED(KESTRAVON_ERROR_KEY_TEXT_ENCODING),
    NAMED(KESTRAVON_ERROR_KEY_EMPTY),
    NAMED(KESTRAVON_ERROR_BUFFER_TOO_SMALL),
    NAMED(KESTRAVON_ERROR_INPUT_MISSING),
    NAMED(KESTRAVON_ERROR_INPUT_TOO_SHORT),
    NAMED(KESTRAVON_ERROR_OUTPUT_EXISTS),
    NAMED(KESTRAVON_ERROR_SAME_FILE),
    NAMED(KESTRAVON_ERROR_IO),
    NAMED(KESTRAVON_ERROR_OUT_OF_MEMORY),
    NAMED(KESTRAVON_ERROR_INTERNAL),
    NAMED(KESTRAVON_ERROR_INPUT_INTERRUPTED),
    NAMED(KESTRAVON_QUESTION_UNUSUAL_FILE),
    NAMED(KESTRAVON_QUESTION_SHORT_FILE),
    NAMED(KESTRAVON_QUESTION_WEAK_KEY),
    NAMED(KESTRAVON_QUESTION_PLAIN_FILE),
    NAMED(KESTRAVON_QUESTION_UNUSUAL_RESULT),
    NAMED(KESTRAVON_QUESTION_UNCONFIRMED_KEY),
    NAMED(KESTRAVON_SETTLED_INTERRUPTED),
    NAMED(KESTRAVON_ERROR_DATABASE_OPEN),
    NAMED(KESTRAVON_ERROR_DATABASE_LOCKED),
    NAMED(KESTRAVON_ERROR_JOURNAL_UNUSABLE),
    NAMED(KESTRAVON_ERROR_MARKER_UNUSABLE),
    NAMED(KESTRAVON_ERROR_RUN_IN_PROGRESS),
    NAMED(KESTRAVON_ERROR_INTERRUPTED_RUN),
    NAMED(KESTRAVON_ERROR_WEAK_NEW_KEY),
    NAMED(KESTRAVON_ERROR_SAME_KEY),
    NAMED(KESTRAVON_OTHERS_STILL_IN),
    NAMED(KESTRAVON_ERROR_RUN_KEY_MISMATCH),
    NAMED(KESTRAVON_FILE_UNCHANGED),
    NAMED(KESTRAVON_FILE_PROTECTED),
    NAMED(KESTRAVON_FILE_PLAIN),
    NAMED(KESTRAVON_FILE_INTERRUPTED),
    NAMED(KESTRAVON_FILE_PROTECTED_WITH_OLD_KEY),
    NAMED(KESTRAVON_FILE_PROTECTED_WITH_NEW_KEY),
    NAMED(KESTRAVON_JOURNAL_NO_PROBLEM),
    NAMED(KESTRAVON_JOURNAL_DAMAGED),
    NAMED(KESTRAVON_JOURNAL_EARLIER_VERSION),
    NAMED(KESTRAVON_JOURNAL_NOT_ORDINARY_FILE),
    NAMED(KESTRAVON_JOURNAL_SYMBOLIC_LINK),
    NAMED(KESTRAVON_JOURNAL_FOREIGN_OWNER),
    NAMED(KESTRAVON_JOURNAL_OTHER_FILE),
    NAMED(KESTRAVON_JOURNAL_DOES_NOT_FIT),
    NAMED(KESTRAVON_JOURNAL_HEAD_CHANGED),
    NAMED(KESTRAVON_LANGUAGE_ENGLISH),
    NAMED(KESTRAVON_LANGUAGE_RUSSIAN),
    NAMED(KESTRAVON_OVERWRITE),
    NAMED(KESTRAVON_OLD_KEY),
    NAMED(KESTRAVON_NEW_KEY),
    NAMED(KESTRAVON_ACCEPT_UNUSUAL_FILE),
    NAMED(KESTRAVON_ACCEPT_SHORT_FILE),
    NAMED(KESTRAVON_ACCEPT_WEAK_KEY),
    NAMED(KESTRAVON_ACCEPT_PLAIN_FILE),
    NAMED(KESTRAVON_ACCEPT_UNUSUAL_RESULT),
    NAMED(KESTRAVON_ACCEPT_UNCONFIRMED_KEY),
};
#undef NAMED

/* Every "Const KESTRAVON_... As Long = N" of the document's Visual Basic has the value of kestravon.h, the
   statuses an application's module tests for included: a number written wrong would take one status for
   another (an end that others are still in for a failure, say). */
static void check_visual_basic_constants(const char* document) {
    const char* at = document;
    int constants = 0;
    while ((at = strstr(at, "Const KESTRAVON_")) != NULL) {
        char name[64];
        long value;
        size_t i;
        int known = 0;
        at += strlen("Const ");
        CHECK(sscanf(at, "%63[A-Z0-9_] As Long = %ld", name, &value) == 2);
        c_check_case("document's Visual Basic constant %s", name);
        for (i = 0; i < sizeof kHeaderValues / sizeof kHeaderValues[0]; ++i) {
            if (strcmp(kHeaderValues[i].name, name) != 0) continue;
            known = 1;
            CHECK(kHeaderValues[i].value == value);
        }
        CHECK(known);
        ++constants;
    }
    c_check_case("document's Visual Basic constants");
    CHECK(constants >= 5);
}

void test_document_example(const test_paths* paths) {
    size_t size;
    char* document = (char*)read_whole_file(paths->document, &size);
    char key_text[kValueSize];
    char units[kValueSize];
    char bytes_text[kValueSize];
    char length_text[kValueSize];
    char keystream_text[kValueSize];
    unsigned char key_bytes[64];
    unsigned char derived[64];
    unsigned char keystream[64];
    unsigned char produced[64];
    size_t count;
    size_t keystream_count;
    size_t key_length = 0;

    c_check_case("document example");
    CHECK(document != NULL);
    if (!document) return;
    value_of(document, "key text:", key_text);
    value_of(document, "key string units:", units);
    value_of(document, "key bytes:", bytes_text);
    value_of(document, "key length:", length_text);
    value_of(document, "keystream:", keystream_text);
    count = bytes_from_hex(bytes_text, key_bytes, sizeof key_bytes);
    keystream_count = bytes_from_hex(keystream_text, keystream, sizeof keystream);
    CHECK(key_text[0] != '\0' && count != (size_t)-1 && count > 0 && keystream_count >= 16 &&
          keystream_count != (size_t)-1);
    if (count == 0 || count == (size_t)-1 || keystream_count == (size_t)-1) {
        free(document);
        return;
    }
    CHECK((size_t)atoi(length_text) == count);
    CHECK(strlen(units) == 5 * count - 1);

    CHECK_STATUS(
        kestravon_derive_key_utf8(key_text, KESTRAVON_NUL_TERMINATED, derived, sizeof derived, &key_length, NULL),
        KESTRAVON_OK);
    CHECK(key_length == count);
    CHECK_BYTES(derived, key_bytes, count);
    check_units(key_text, units, key_bytes, count);

    c_check_case("document example, keystream");
    memset(produced, 0, sizeof produced);
    CHECK_STATUS(kestravon_cipher_head_utf8(produced, keystream_count, 0, key_text, KESTRAVON_NUL_TERMINATED, NULL),
                 KESTRAVON_OK);
    CHECK_BYTES(produced, keystream, keystream_count);
    reference_rc4_keystream(key_bytes, count, produced, keystream_count);
    CHECK_BYTES(produced, keystream, keystream_count);
    check_visual_basic_constants(document);
    free(document);
}
