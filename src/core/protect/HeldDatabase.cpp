#include "protect/HeldDatabase.h"

#include "platform/File.h"
#include "protect/HeadCommandError.h"
#include "protect/RunMarkerFile.h"

namespace kestravon {

DatabaseHolder holderOf(const std::string& path) {
    if (pathKind(path) != PathKind::OrdinaryFile || realFileOf(path) != path) return DatabaseHolder::None;
    try {
        if (isFileHeld(path)) return DatabaseHolder::Command;
        if (runMarkerHeld(path)) return DatabaseHolder::Run;
    } catch (const HeadCommandError&) {
        // A marker that is not one of a run still going on (a link, a folder) holds nothing.
    }
    return DatabaseHolder::None;
}

}  // namespace kestravon
