#pragma once
// What the tool tells the user when the system's key store cannot do what a command asks, and the exit
// status that goes with it.
#include <string>

#include "ExitStatus.h"
#include "platform/KeyStore.h"

namespace kestravon::cli {

// In the tool's language, naming the label; `outcome` follows, such as " Ключ не сохранён.".
std::string keyStoreFailureText(const KeyStoreError& failure, const std::string& label, const std::string& outcome);

// Refused when the label has a key already (as for an existing output file), Failure otherwise.
ExitStatus keyStoreFailureStatus(const KeyStoreError& failure);

}  // namespace kestravon::cli
