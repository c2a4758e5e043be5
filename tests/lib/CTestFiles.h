/* Files for the tests written in C: whole-file reading and writing, hexadecimal text, and a scratch
   folder that is removed with its files. */
#ifndef KESTRAVON_C_TEST_FILES_H
#define KESTRAVON_C_TEST_FILES_H

#include <stddef.h>

/* The whole file in a buffer to free(), with a zero after its end; null when it cannot be read. */
unsigned char* read_whole_file(const char* path, size_t* size);
int write_whole_file(const char* path, const unsigned char* bytes, size_t size);
int files_equal(const char* path, const unsigned char* bytes, size_t size);

/* Reads up to capacity bytes from hexadecimal digits (pairs, spaces allowed between them); "-" gives
   none. Returns the number of bytes, or (size_t)-1 for text that is not such hex. */
size_t bytes_from_hex(const char* hex, unsigned char* bytes, size_t capacity);

typedef struct scratch_folder {
    char path[256];
} scratch_folder;

int make_scratch_folder(scratch_folder* folder);
/* The path of a name inside the folder, in a buffer that the next call reuses. */
const char* scratch_path(const scratch_folder* folder, const char* name);
/* The number of entries in the folder, "." and ".." left out. */
int scratch_entries(const scratch_folder* folder);
void remove_scratch_folder(scratch_folder* folder);

/* Non-zero on success. */
int make_folder(const char* path);
int make_hard_link(const char* existing, const char* new_name);
int remove_file(const char* path);
int remove_folder(const char* path);

#endif
