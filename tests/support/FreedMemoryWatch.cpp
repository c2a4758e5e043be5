// The global allocation functions of a test program that watches what it frees (FreedMemoryWatch.h). Each
// block keeps its size in a header before it, so that exactly the bytes the program had are looked at.
// The other forms (arrays, nothrow, sized) reach these two in the C++ library.
#include "FreedMemoryWatch.h"

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <new>
#include <stdexcept>

namespace kestravon::test {
namespace {

// Keeps what follows it aligned as malloc aligns.
struct alignas(std::max_align_t) BlockHeader {
    std::size_t size;
};

std::atomic<FreedMemoryWatch*> activeWatch{nullptr};
std::mutex lookingAtBlocks;

bool holds(std::span<const unsigned char> block, const std::vector<std::uint8_t>& secret) {
    return std::search(block.begin(), block.end(), secret.begin(), secret.end()) != block.end();
}

}  // namespace

FreedMemoryWatch::FreedMemoryWatch(std::vector<std::vector<std::uint8_t>> secrets)
    : secrets_(std::move(secrets)), found_(secrets_.size(), 0) {
    for (const auto& secret : secrets_) {
        if (secret.size() < 16) throw std::invalid_argument("a secret to watch for needs at least 16 bytes");
    }
    FreedMemoryWatch* none = nullptr;
    if (!activeWatch.compare_exchange_strong(none, this)) throw std::logic_error("another watch is active");
}

// The watch lets go before its own memory goes, which holds the secrets themselves.
FreedMemoryWatch::~FreedMemoryWatch() { activeWatch.store(nullptr); }

void FreedMemoryWatch::look(std::span<const unsigned char> block) noexcept {
    ++freed_;
    for (std::size_t i = 0; i < secrets_.size(); ++i) {
        if (holds(block, secrets_[i])) ++found_[i];
    }
}

}  // namespace kestravon::test

void* operator new(std::size_t size) {
    auto* header = static_cast<kestravon::test::BlockHeader*>(std::malloc(sizeof(kestravon::test::BlockHeader) + size));
    if (header == nullptr) throw std::bad_alloc();
    header->size = size;
    return header + 1;
}

void operator delete(void* block) noexcept {
    if (block == nullptr) return;
    auto* header = static_cast<kestravon::test::BlockHeader*>(block) - 1;
    if (kestravon::test::activeWatch.load() != nullptr) {
        const std::lock_guard<std::mutex> lock(kestravon::test::lookingAtBlocks);
        if (auto* watch = kestravon::test::activeWatch.load()) {
            watch->look(std::span(static_cast<const unsigned char*>(block), header->size));
        }
    }
    std::free(header);
}

void operator delete(void* block, std::size_t) noexcept { operator delete(block); }
