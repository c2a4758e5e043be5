#pragma once
#include "platform/MessagesLanguage.h"

namespace kestravon {

// The window speaks Russian, whatever the locale: its labels, buttons and messages are the ones its users know.
inline constexpr Language kWindowLanguage = Language::Russian;

}  // namespace kestravon
