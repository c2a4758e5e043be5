/*
 * Chooses by prefix alone, so "ru" and "ru_RU.UTF-8" both give Russian.
 */
#include "platform/MessagesLanguage.h"

namespace kestravon {

Language languageOfLocale(std::string_view localeName) {
    return localeName.starts_with("ru") ? Language::Russian : Language::English;
}

}  // namespace kestravon
