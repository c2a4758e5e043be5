/*
 * Reads a tab-separated file whole and turns its lines into records that point into that one text
 * buffer, so the strings live as long as the table does. Loading cuts a line at its break, then at
 * its tabs, and restores the breaks inside the key text last. free_key_vectors releases the table,
 * also after a failed load, which can leave it holding memory.
 */
#include "KeyVectorTable.h"

#include <stdlib.h>
#include <string.h>

#include "CTestFiles.h"

enum { kColumns = 6 };

/* Cuts the line at its tabs; returns the number of fields. */
static size_t split_fields(char* line, char** fields) {
    size_t count = 0;
    fields[count++] = line;
    for (; *line; ++line) {
        if (*line != '\t') continue;
        *line = '\0';
        /* A sixth tab ends the cutting: the result 7 tells the caller of a surplus column without
           storing it. */
        if (count == kColumns) return count + 1;
        fields[count++] = line + 1;
    }
    return count;
}

/* A line break inside a key text is written as \n; turns it back in place, returning the length. */
static size_t unescape_in_place(char* text) {
    /* out never overtakes in: a, backslash, n, b are four characters read and three written. */
    char* out = text;
    const char* in = text;
    while (*in) {
        if (in[0] == '\\' && in[1] == 'n') {
            *out++ = '\n';
            in += 2;
        } else {
            *out++ = *in++;
        }
    }
    *out = '\0';
    return (size_t)(out - text);
}

static size_t count_lines(const char* text) {
    size_t lines = 1;
    for (; *text; ++text) lines += *text == '\n';
    return lines;
}

int load_key_vectors(const char* path, key_vector_table* table) {
    size_t size;
    char* line;
    memset(table, 0, sizeof *table);
    table->text = read_whole_file(path, &size);
    if (!table->text) return 0;
    /* Comments and blank lines are counted too, so this is an upper bound on the records. */
    table->vectors = calloc(count_lines((const char*)table->text), sizeof *table->vectors);
    if (!table->vectors) return 0;
    for (line = (char*)table->text; line && *line;) {
        char* end = strchr(line, '\n');
        char* fields[kColumns + 1];
        key_vector* vector = &table->vectors[table->count];
        if (end) *end = '\0';
        if (*line != '#' && *line != '\0') {
            /* The sixth column must be there, though no member keeps it. */
            if (split_fields(line, fields) != kColumns) return 0;
            vector->name = fields[0];
            vector->key_text = fields[1];
            vector->key_text_length = unescape_in_place(fields[1]);
            vector->key_string = fields[2];
            vector->key_bytes = fields[3];
            vector->keystream_start = fields[4];
            ++table->count;
        }
        line = end ? end + 1 : NULL;
    }
    return 1;
}

void free_key_vectors(key_vector_table* table) {
    free(table->vectors);
    free(table->text);
    memset(table, 0, sizeof *table);
}
