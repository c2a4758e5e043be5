/*
 * Judges by three environment variables and the command line alone and opens no connection, so a
 * DISPLAY that leads nowhere still passes here.
 */
#include "DisplayCheck.h"

#include <QtGlobal>
#include <string_view>

#include "platform/MessagesLanguage.h"
#include "text/Phrase.h"

namespace kestravon {
namespace {

// The window reads the environment through Qt, as it meets the system everywhere else.
bool isSet(const char* name) { return !qEnvironmentVariableIsEmpty(name); }

bool namesAPlatform(int argc, char* argv[]) {
    for (int at = 1; at < argc; ++at) {
        std::string_view argument = argv[at];
        // Dropping one dash turns "--platform=xcb" into "-platform=xcb", so the test below serves
        // both forms.
        if (argument.starts_with("--")) argument.remove_prefix(1);  // Qt takes either form
        // The bare form's value would be the next argument, which is not checked; the "=" keeps
        // longer options such as -platformtheme from matching.
        if (argument == "-platform" || argument.starts_with("-platform=")) return true;
    }
    return false;
}

}  // namespace

std::optional<std::string> missingDisplay(int argc, char* argv[]) {
    // One of the four is enough; a variable set to an empty string counts as unset.
    if (isSet("DISPLAY") || isSet("WAYLAND_DISPLAY") || isSet("QT_QPA_PLATFORM") || namesAPlatform(argc, argv)) {
        return std::nullopt;
    }
    return Phrase{
        "Окну Kestravon нужен графический дисплей, а его нет: не заданы ни DISPLAY, ни WAYLAND_DISPLAY. "
        "Запустите программу на рабочем столе (или через ssh -X); без дисплея работает kestravon-cli.",
        "The Kestravon window needs a graphical display, and there is none: neither DISPLAY nor "
        "WAYLAND_DISPLAY is set. Start it on a desktop (or through ssh -X); kestravon-cli works without "
        "a display."}
        .in(messagesLanguage());
}

}  // namespace kestravon
