#pragma once
// Fresh buffers of many megabytes cost a page fault for every few kilobytes when first written;
// backed by large pages they cost a fault for every two megabytes.
#include <cstddef>

namespace kestravon {

// Asks the system to back the buffer with large pages where it can, before it is first written.
// Only a hint: nothing changes where the system has no large pages or declines.
void preferLargePages(void* start, std::size_t bytes) noexcept;

}  // namespace kestravon
