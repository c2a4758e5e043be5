/* The key-derivation vectors of tests/data/key-derivation.tsv, read in C. */
#ifndef KESTRAVON_KEY_VECTOR_TABLE_H
#define KESTRAVON_KEY_VECTOR_TABLE_H

#include <stddef.h>

typedef struct key_vector {
    const char* name;
    const char* key_text; /* the text itself, a line break inside it restored */
    size_t key_text_length;
    const char* key_string;      /* units in hex, "-" for none, "error" when the text does not convert */
    const char* key_bytes;       /* in hex, "-" for none */
    const char* keystream_start; /* the first 32 keystream bytes in hex */
} key_vector;

typedef struct key_vector_table {
    key_vector* vectors;
    size_t count;
    unsigned char* text; /* the file, cut into the fields in place */
} key_vector_table;

/* Returns 0 when the file cannot be read or a line lacks a column. */
int load_key_vectors(const char* path, key_vector_table* table);
void free_key_vectors(key_vector_table* table);

#endif
