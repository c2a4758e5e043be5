/* Standard RC4 keyed by key bytes and a key length, written as a database application writes it from
   the description of the key derivation: it must reproduce the library's head transform. */
#ifndef KESTRAVON_REFERENCE_RC4_H
#define KESTRAVON_REFERENCE_RC4_H

#include <stddef.h>

/* key holds at least min(key_length, 256) bytes; key_length is at least 1. Writes the first size
   keystream bytes. */
void reference_rc4_keystream(const unsigned char* key, size_t key_length, unsigned char* keystream, size_t size);

#endif
