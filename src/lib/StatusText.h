#pragma once
// The texts of the statuses, for the entry points that receive a status as a plain number.
#include "kestravon.h"

namespace kestravon::lib {

// kestravon_status_text for any number: one that is no status gives the text that says so.
const char* statusText(long status, kestravon_language language) noexcept;

}  // namespace kestravon::lib
