/*
 * Fills a buffer with RC4 keystream: the key first shuffles a 256-byte state, then each output
 * byte steps and swaps that state. The state is local, so every call starts at keystream position
 * 0.
 */
#include "ReferenceRc4.h"

void reference_rc4_keystream(const unsigned char* key, size_t key_length, unsigned char* keystream, size_t size) {
    unsigned char state[256];
    unsigned i;
    unsigned j = 0;
    unsigned x = 0;
    unsigned y = 0;
    size_t k;
    for (i = 0; i < 256; ++i) state[i] = (unsigned char)i;
    for (i = 0; i < 256; ++i) {
        const unsigned char swapped = state[i];
        /* A key shorter than 256 bytes repeats; of a longer one, bytes past the 256th are not
           read. */
        j = (j + state[i] + key[i % key_length]) & 0xFF;
        state[i] = state[j];
        state[j] = swapped;
    }
    for (k = 0; k < size; ++k) {
        unsigned char swapped;
        x = (x + 1) & 0xFF;
        y = (y + state[x]) & 0xFF;
        swapped = state[x];
        state[x] = state[y];
        state[y] = swapped;
        keystream[k] = state[(state[x] + state[y]) & 0xFF];
    }
}
