#pragma once
// Changing the key of a protected database file in place, in one journaled step: the head protected with
// the old key becomes the head protected with the new key. The plain head is never written anywhere: the
// journal holds the head as it was (protected with the old key) and the digests of the new head, so an
// interruption at any moment leaves, once settled, the file protected with the old key or with the new
// one, byte for byte, and the settling says which.
//
// Before writing, the keys must pass HeadRekeying's rules, the file must be at least as long as the head
// (protecting grows every file to it), and the old key must turn the head into a plain Access file, or
// the question about it must be answered yes.
#include <string>
#include <string_view>

#include "protect/HeadCommand.h"

namespace kestravon {

// Throws, with the file unchanged, RekeyKeyError, WeakNewKeyError or SameKeyError (before anything else,
// the database not even opened), NoDatabasePathError, MissingDatabaseError, DatabaseInUseError,
// DatabaseLockedError, UnusableJournalError, TooShortToRekeyError, JournalCreateError or FileError; throws
// HeadWriteError, RecoveryError or JournalRemoveError, which say what the file holds.
HeadCommandResult runRekeyCommand(const std::string& path, std::u16string_view oldKeyText,
                                  std::u16string_view newKeyText, HeadCommandQuestions& questions);

}  // namespace kestravon
