/*
 * Decides whether a text survives being stored by trying it in memory: conversion to bytes and
 * back, then writing and parsing.
 */
#include "settings/ExactValue.h"

#include <string>

#include "platform/cp1251.h"
#include "settings/IniDocument.h"
#include "settings/IniStructure.h"
#include "settings/cInifile.h"

namespace kestravon {

bool givesBackExactly(std::u16string_view value) {
    if (value.size() > kLongestIniValue || value.find(u'\0') != std::u16string_view::npos) return false;
    const std::string bytes = cp1251::toBytes(value);
    if (cp1251::toText(bytes) != value) return false;
    if (ini::wouldChangeStructure("List", "0", bytes.c_str())) return false;
    // The value as a written file gives it back once read again.
    ini::IniDocument written;
    written.setValue(u"List", u"0", value);
    // Parsing trims blanks and enclosing quotes, so " a" would come back as "a" and compare
    // unequal.
    return ini::IniDocument::parse(written.bytes()).value(u"List", u"0") == value;
}

}  // namespace kestravon
