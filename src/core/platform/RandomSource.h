#pragma once
// Random bytes for keys. The real source is the operating system's cryptographic generator; tests put
// a source of fixed bytes in its place. Nothing here ever looks at the clock.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <span>
#include <stdexcept>

namespace kestravon {

class RandomSource {
public:
    virtual ~RandomSource() = default;
    // Fills every byte of the span, or throws.
    virtual void fill(std::span<std::uint8_t> bytes) = 0;
};

// The system refused to give random bytes; errorCode is its error code.
class RandomSourceError : public std::runtime_error {
public:
    explicit RandomSourceError(int errorCode);
    int errorCode() const { return errorCode_; }

private:
    int errorCode_;
};

// One request to the system for up to `length` random bytes: returns how many it gave, which may be
// fewer, or -1 with errno set.
using RandomRequest = std::function<long(std::uint8_t* buffer, std::size_t length)>;

// One request to the operating system's cryptographic generator (getrandom, BCryptGenRandom), in the
// form above.
long askSystemForRandomBytes(std::uint8_t* buffer, std::size_t length);

// The operating system's cryptographic generator. It waits until the system's generator is seeded.
class SystemRandomSource final : public RandomSource {
public:
    SystemRandomSource();
    // With the system call replaced, so that tests can interrupt it and give short answers.
    explicit SystemRandomSource(RandomRequest request);

    // Throws RandomSourceError when the system refuses.
    void fill(std::span<std::uint8_t> bytes) override;

private:
    RandomRequest request_;
};

}  // namespace kestravon
