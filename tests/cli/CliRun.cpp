#include "CliRun.h"

#include <algorithm>

#include "HeadCommandRun.h"
#include "KeyVectors.h"
#include "platform/Utf8.h"
#include "protect/JournalFile.h"

namespace kestravon::test {

std::string strongKeyText() { return toUtf8(keyVector("cyrillic-exact").keyText); }

std::string weakKeyText() { return toUtf8(keyVector("old-generator-style").keyText); }

std::string otherKeyText() { return toUtf8(keyVector("ascii-units").keyText); }

std::string writeKeyFile(const TemporaryFolder& folder, const std::string& bytes, const char* name) {
    const auto path = folder / name;
    writeBytes(path, Bytes(bytes.begin(), bytes.end()));
    return path.string();
}

std::string interruptedProtectOf(const TemporaryFolder& folder, const char* fixture, std::size_t writtenBytes) {
    const std::string path = folder.copyOf(fixture).string();
    const Bytes original = readBytes(path);
    const Bytes completed = completedResult(original, HeadDirection::Protect);
    const std::size_t headLength = std::min(original.size(), kProtectedHeadSize);
    writeJournal(path, {.direction = HeadDirection::Protect,
                        .originalLength = original.size(),
                        .originalHead = Bytes(original.begin(), original.begin() + static_cast<long>(headLength)),
                        .newHeadDigest = sha256(std::span(completed).first(kProtectedHeadSize))});
    Bytes now = original;
    std::copy_n(completed.begin(), writtenBytes, now.begin());
    writeBytes(path, now);
    return path;
}

std::string printed(const ProcessResult& result) {
    return "exit " + std::to_string(result.exitCode) + "\nstdout: " + result.output + "\nstderr: " + result.errors;
}

bool contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

}  // namespace kestravon::test
