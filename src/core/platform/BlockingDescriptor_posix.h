#pragma once
// Descriptors are opened without blocking, so that a FIFO or a device cannot stall the opening before it
// is refused, and made to block again before they are used.

namespace kestravon {

// Clears O_NONBLOCK and keeps every other status flag. Returns 0, or the errno value of the call that
// failed: a failed F_GETFL gives -1, which taken for the flags would set nearly every one of them,
// O_APPEND among them, so that each later pwrite would append instead of writing in place.
int makeBlocking(int descriptor);

// The descriptor's access mode (O_RDONLY, O_WRONLY or O_RDWR), or -1 with errno set.
int accessModeOf(int descriptor);

}  // namespace kestravon
