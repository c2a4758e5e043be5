#pragma once
// EncodeArray64 and DecodeArray64 return a new result on every call, while OpenSSL's functions
// write into a buffer that the benchmark allocates once. Results above the C library's mmap
// threshold (32 MiB at most) come from fresh pages on every call, which the kernel clears first; on
// the 64 MiB runs that alone takes a large share of the time. With --result_memory=kept the
// process keeps freed memory and reuses it, so that both sides write into memory that is already
// in place, and the ratio compares the codecs rather than the page clearing.
namespace kestravon::bench {

// Takes --result_memory=fresh|kept out of the arguments and applies it. Returns false on a
// value it does not know.
bool applyResultMemoryOption(int& argc, char** argv);

}  // namespace kestravon::bench
