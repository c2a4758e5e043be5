#pragma once
// A call that the library refuses for a reason of its own (an argument, a key text that gives no key,
// a file that must not be read or written), with the status that tells the caller why.
#include <cstddef>
#include <exception>

#include "kestravon.h"

namespace kestravon::lib {

class Refusal : public std::exception {
public:
    explicit Refusal(kestravon_status status, std::size_t position = 0, int key = 0)
        : status_(status), position_(position), key_(key) {}

    const char* what() const noexcept override { return kestravon_status_text(status_, KESTRAVON_LANGUAGE_ENGLISH); }
    kestravon_status status() const { return status_; }
    // Where in the key text the refusal points, from 1; 0 when it concerns no position.
    std::size_t position() const { return position_; }
    // Of a call with two key texts, the one the refusal concerns (KESTRAVON_OLD_KEY, KESTRAVON_NEW_KEY); 0 else.
    int key() const { return key_; }
    Refusal about(int key) const { return Refusal(status_, position_, key); }

private:
    kestravon_status status_;
    std::size_t position_;
    int key_;
};

}  // namespace kestravon::lib
