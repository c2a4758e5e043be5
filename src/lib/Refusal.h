#pragma once
// A call that the library refuses for a reason of its own (an argument, a file that must not be read or
// written), with the status that tells the caller why.
#include <cstddef>
#include <exception>

#include "kestravon.h"

namespace kestravon::lib {

class Refusal : public std::exception {
public:
    explicit Refusal(kestravon_status status, std::size_t position = 0) : status_(status), position_(position) {}

    const char* what() const noexcept override { return kestravon_status_text(status_, KESTRAVON_LANGUAGE_ENGLISH); }
    kestravon_status status() const { return status_; }
    // Where in the key text the refusal points, from 1; 0 when it concerns no position.
    std::size_t position() const { return position_; }

private:
    kestravon_status status_;
    std::size_t position_;
};

}  // namespace kestravon::lib
