/*
 * Takes the language from the user's Windows interface setting; the sublanguage is ignored and
 * locale variables play no part.
 */
#include "platform/MessagesLanguage.h"

#include <windows.h>

namespace kestravon {

Language messagesLanguage() {
    return PRIMARYLANGID(::GetUserDefaultUILanguage()) == LANG_RUSSIAN ? Language::Russian : Language::English;
}

}  // namespace kestravon
