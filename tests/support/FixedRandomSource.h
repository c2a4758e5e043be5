#pragma once
// A random source that hands out given bytes in order, so that a key made from it is known.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/RandomSource.h"

namespace kestravon::test {

class FixedRandomSource final : public RandomSource {
public:
    explicit FixedRandomSource(std::vector<std::uint8_t> bytes) : bytes_(std::move(bytes)) {}

    // Throws std::out_of_range when asked for more bytes than are left.
    void fill(std::span<std::uint8_t> bytes) override;

    std::size_t bytesUsed() const { return next_; }
    std::size_t requests() const { return requests_; }

private:
    std::vector<std::uint8_t> bytes_;
    std::size_t next_ = 0;
    std::size_t requests_ = 0;
};

// A random source that always refuses, as the system does when it has no generator.
class FailingRandomSource final : public RandomSource {
public:
    explicit FailingRandomSource(int errorCode) : errorCode_(errorCode) {}
    void fill(std::span<std::uint8_t>) override { throw RandomSourceError(errorCode_); }

private:
    int errorCode_;
};

}  // namespace kestravon::test
