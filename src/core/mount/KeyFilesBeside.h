#pragma once
// The key files that lie beside a database, which its mount would show: the mounted folder shows every
// plain file of the database's folder as it is, so that a key file lying there is as readable through the
// mount as beside the database, to every program that works in the folder.
#include <optional>
#include <string>
#include <vector>

namespace kestravon {

// The names of the files in the folder that hold a key text as genkey writes one (only hexadecimal
// digits, at least 64 of them, and line breaks, after a UTF-8 byte-order mark or none), and the name of
// the given key file when it lies in the folder, in name order. Files that cannot be read are passed over.
std::vector<std::string> keyFilesBeside(const std::string& folder, const std::optional<std::string>& keyFile);

}  // namespace kestravon
