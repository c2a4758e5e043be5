#pragma once
// The key-derivation vectors of tests/data/key-derivation.tsv.
#include <string>
#include <vector>

namespace kestravon::test {

struct KeyVector {
    std::string name;
    std::u16string keyText;
    std::string keyString;       // units in hex, "-" for none, "error" when the text does not convert
    std::string keyBytes;        // in hex, "-" for none
    std::string keystreamStart;  // the first 32 keystream bytes in hex
    std::string headDigest;      // SHA-256 of the first 65,536 keystream bytes
};

std::vector<KeyVector> loadKeyVectors();
const KeyVector& keyVector(const std::string& name);

}  // namespace kestravon::test
