#pragma once
// What an open stream of bytes leads to, as far as reading or writing it in turn cares.
#include <optional>

#include "platform/SystemHandle.h"

namespace kestravon {

enum class StreamKind { OrdinaryFile, Pipe, Terminal, Device };

// What the handle leads to, or nothing for what cannot be read or written through in turn (a folder, a
// disk as a block device, a socket) or a handle that leads nowhere.
std::optional<StreamKind> streamKindOf(SystemHandle handle);

}  // namespace kestravon
