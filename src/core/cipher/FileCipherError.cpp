#include "cipher/FileCipherError.h"

namespace kestravon {
namespace {

std::string describe(FileCipherError::Kind kind) {
    using Kind = FileCipherError::Kind;
    switch (kind) {
        case Kind::InputMissing: return "no input file";
        case Kind::InputNotOrdinaryFile: return "the input is not an ordinary file";
        case Kind::InputEmpty: return "the input file is empty";
        case Kind::OutputIsFolder: return "the output is a folder";
        case Kind::OutputNotOrdinaryFile: return "the output is not an ordinary file";
        case Kind::OutputExists: return "the output file exists";
        case Kind::OutputInUse: return "the output is a database in use";
        case Kind::InputChanged: return "the input file changed while it was read";
        case Kind::NoBase64Text: return "the input holds no Base64 text";
        case Kind::NotBase64Text: return "the input is not Base64 text";
        case Kind::FileAccess: return "a file call failed";
    }
    return "a whole-file job failed";
}

}  // namespace

FileCipherError::FileCipherError(Kind kind, Output output, const std::string& path)
    : std::runtime_error(describe(kind) + ": " + path), kind_(kind), output_(output) {}

FileCipherError::FileCipherError(Output output, const std::string& path, std::uint64_t offset, std::uint8_t byte)
    : std::runtime_error(describe(Kind::NotBase64Text) + ": " + path + " (offset " + std::to_string(offset) + ")"),
      kind_(Kind::NotBase64Text),
      output_(output),
      offset_(offset),
      byte_(byte) {}

FileCipherError::FileCipherError(const FileError& cause, Output output)
    : std::runtime_error(cause.what()), kind_(Kind::FileAccess), output_(output), cause_(cause) {}

}  // namespace kestravon
