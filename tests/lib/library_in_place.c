/* A database application at its smallest, for the tests that start it as a process of its own: it
   protects or unprotects a database in place through the library with the key text of a file, and ends
   with the status the library returned.

     library_in_place protect|unprotect DATABASE KEY_FILE */
#include <stdio.h>
#include <string.h>

#include "kestravon.h"

int main(int argc, char** argv) {
    char key_text[4096];
    size_t length = 0;
    FILE* key_file = NULL;
    kestravon_status status;
    if (argc != 4) return 100;
    key_file = fopen(argv[3], "rb");
    if (key_file == NULL) return 101;
    length = fread(key_text, 1, sizeof key_text, key_file);
    fclose(key_file);
    while (length > 0 && (key_text[length - 1] == '\n' || key_text[length - 1] == '\r')) --length;
    status = strcmp(argv[1], "protect") == 0
                 ? kestravon_protect_utf8(argv[2], 0, key_text, length, NULL, NULL, NULL, NULL)
                 : kestravon_unprotect_utf8(argv[2], 0, key_text, length, NULL, NULL, NULL, NULL);
    return (int)status;
}
