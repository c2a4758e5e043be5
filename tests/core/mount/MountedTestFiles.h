#pragma once
// Protected files for the tests of the mounted database, made with the head transform itself.
#include <string>

#include "TestFiles.h"

namespace kestravon::test {

// The key these tests protect with.
const std::u16string& mountTestKey();

// What the real file holds for a plain file of these bytes: its head, as far as the file reaches,
// combined with the keystream; the rest as it is.
Bytes protectedForm(Bytes plain);

// Writes the protected form of the plain bytes and gives its path.
std::string protectedFileOf(const TemporaryFolder& folder, const Bytes& plain, const char* name = "db.mdb");

}  // namespace kestravon::test
