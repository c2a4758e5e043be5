#include "ToolLanguage.h"

namespace kestravon::cli {

Language toolLanguage() {
    static const Language language = messagesLanguage();
    return language;
}

}  // namespace kestravon::cli
