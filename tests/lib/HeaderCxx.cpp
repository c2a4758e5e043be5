// The header from C++: its functions are C functions that throw nothing.
#include "kestravon.h"

#include <type_traits>

static_assert(noexcept(kestravon_version()));
static_assert(std::is_same_v<decltype(&kestravon_cipher_head_utf16),
                             kestravon_status (*)(unsigned char*, size_t, size_t, const unsigned short*, size_t,
                                                  size_t*) noexcept>);
