/* Compiled as C89 with every warning an error: the header must stay usable from the oldest C. */
#include "kestravon.h"

static kestravon_status (*const kDerive)(const char*, size_t, unsigned char*, size_t, size_t*,
                                         size_t*) = kestravon_derive_key_utf8;

int kestravon_header_is_c89(void) { return kDerive != 0 && KESTRAVON_HEAD_SIZE == 65536; }
