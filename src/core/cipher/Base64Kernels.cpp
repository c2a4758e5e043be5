/*
 * Hands out the Base64 loops as tables of function pointers. availableBase64Kernels puts the AVX2
 * table last when the build has it and the processor supports it, and bestBase64Kernels takes the
 * last entry, so a faster form must be added after the slower ones.
 */
#include "cipher/Base64Kernels.h"

#include "cipher/Base64PortableLoops.h"

#if defined(KESTRAVON_HAVE_AVX2_KERNELS)
#include "cipher/Base64Avx2.h"
#endif

namespace kestravon {

const Base64Kernels& portableBase64Kernels() {
    // Filled by position: encodeGroups and the byte encodeLines share a signature, so the compiler
    // would not notice them swapped.
    static const Base64Kernels kernels{"portable",
                                       base64_portable::encodeGroups,
                                       base64_portable::encodeLines<std::uint8_t>,
                                       base64_portable::encodeLines<char16_t>,
                                       base64_portable::decodeGroups,
                                       base64_portable::keepUnits,
                                       base64_portable::keepBytes,
                                       base64_portable::decodeNoLines<char16_t>,
                                       base64_portable::decodeNoLines<std::uint8_t>};
    return kernels;
}

std::vector<const Base64Kernels*> availableBase64Kernels() {
    std::vector<const Base64Kernels*> kernels{&portableBase64Kernels()};
#if defined(KESTRAVON_HAVE_AVX2_KERNELS)
    if (__builtin_cpu_supports("avx2")) kernels.push_back(&avx2Base64Kernels());
#endif
    return kernels;
}

const Base64Kernels& bestBase64Kernels() {
    // Chosen once; the reference outlives the temporary vector because the tables are static.
    static const Base64Kernels& best = *availableBase64Kernels().back();
    return best;
}

}  // namespace kestravon
