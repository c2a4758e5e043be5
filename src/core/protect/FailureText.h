#pragma once
// The texts with which every front end tells the user why a command did not complete, in Russian or English.
#include <string>

#include "platform/MessagesLanguage.h"
#include "platform/RandomSource.h"
#include "protect/HeadCommandError.h"
#include "text/Phrase.h"

namespace kestravon {

// Why a protect, unprotect or re-key command did not complete, saying what became of the file. UTF-8.
std::string headCommandFailureText(const HeadCommandError& failure, Language language);

// Why the window made no new key, in Russian. UTF-8.
std::string keyGenerationFailureText(const RandomSourceError& failure);

}  // namespace kestravon
