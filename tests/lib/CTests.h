/* The groups of the test program written in C; each runs as a test of its own. */
#ifndef KESTRAVON_C_TESTS_H
#define KESTRAVON_C_TESTS_H

typedef struct test_paths {
    const char* program;     /* this test program */
    const char* data_folder; /* tests/data */
    const char* document;    /* docs/key-derivation.md */
} test_paths;

void test_every_key_vector(const test_paths* paths);
void test_key_text_forms(const test_paths* paths);
void test_arguments_and_buffers(const test_paths* paths);
void test_status_texts_and_version(const test_paths* paths);
void test_fixture_round_trip(const test_paths* paths);
void test_decipher_file_refusals(const test_paths* paths);
void test_document_example(const test_paths* paths);
void test_in_place(const test_paths* paths);
void test_rekey_in_place(const test_paths* paths);

/* What an application that ends without protecting its database again leaves: run in a process of its
   own, as "kestravon_c_tests leave-unprotected DATABASE KEY-TEXT". 0 when done. */
int leave_unprotected(const char* path, const char* key_text);
void test_rekey_head(const test_paths* paths);

/* A key text as UTF-16 units, for the _utf16 functions; at most 4,096 units. */
const unsigned short* utf16_of_ascii(const char* text, size_t length);

#endif
