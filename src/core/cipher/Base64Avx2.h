#pragma once
#include "cipher/Base64Kernels.h"

namespace kestravon {

// Only to be called on a processor that offers AVX2.
const Base64Kernels& avx2Base64Kernels();

}  // namespace kestravon
