#include <windows.h>

#include "platform/MessagesLanguage.h"

namespace kestravon {

Language messagesLanguage() {
    return PRIMARYLANGID(::GetUserDefaultUILanguage()) == LANG_RUSSIAN ? Language::Russian : Language::English;
}

}  // namespace kestravon
