// A plain copy of a protected file: the deciphered head, then the rest of the input as it is, written
// beside the output's name and renamed into place only when complete.
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "CallerKeyText.h"
#include "GuardedCall.h"
#include "Refusal.h"
#include "kestravon.h"
#include "platform/File.h"
#include "platform/ReplacementFile.h"
#include "protect/HeldDatabase.h"
#include "protect/InterruptedRun.h"
#include "protect/JournalFile.h"
#include "protect/ProtectedHead.h"
#include "protect/key/DerivedKey.h"

namespace kestravon::lib {
namespace {

constexpr std::size_t kCopyBlockSize = 1 << 20;
// The plain copy holds what the protection hides: only its owner may read it.
constexpr unsigned kPlainCopyPermissions = 0600;

void refuseUnlessUsable(const char* inputPath, const char* outputPath, unsigned flags) {
    const bool pathsGiven = inputPath != nullptr && outputPath != nullptr && *inputPath != '\0' && *outputPath != '\0';
    if (!pathsGiven || (flags & ~KESTRAVON_OVERWRITE) != 0) throw Refusal(KESTRAVON_ERROR_INVALID_ARGUMENT);
}

void refuseUnlessSafeToWrite(const std::string& input, const std::string& output, bool overwrite) {
    if (pathKind(input) == PathKind::Missing) throw Refusal(KESTRAVON_ERROR_INPUT_MISSING);
    if (sameFile(input, output)) throw Refusal(KESTRAVON_ERROR_SAME_FILE);
    // A symbolic link that leads nowhere exists too: replacing it would lose the link.
    if (!overwrite && entryExists(output)) throw Refusal(KESTRAVON_ERROR_OUTPUT_EXISTS);
    // A database that a mount or a run works with now is never replaced, not even with KESTRAVON_OVERWRITE.
    switch (holderOf(output)) {
        case DatabaseHolder::None: return;
        case DatabaseHolder::Command: throw Refusal(KESTRAVON_ERROR_DATABASE_LOCKED);
        case DatabaseHolder::Run: throw Refusal(KESTRAVON_ERROR_RUN_IN_PROGRESS);
    }
}

// A journal beside the input means that a command on it stopped while writing the head: a copy of that head
// would be neither the plain one nor the protected one. A run leaves the head plain, which deciphering
// would turn into noise.
void refuseAnInterruptedInput(const std::string& input) {
    if (journalBeside(realFileOf(input))) throw Refusal(KESTRAVON_ERROR_INPUT_INTERRUPTED);
    switch (runStateOf(input)) {
        case RunState::None: return;
        case RunState::GoesOn: throw Refusal(KESTRAVON_ERROR_RUN_IN_PROGRESS);
        case RunState::LeftPlain: throw Refusal(KESTRAVON_ERROR_INTERRUPTED_RUN);
    }
}

// A protected file is never shorter than its head, since protecting a shorter file grows it.
std::unique_ptr<ProtectedHead> readWholeHead(File& source) {
    auto head = std::make_unique<ProtectedHead>();
    if (source.readAt(0, *head) < kProtectedHeadSize) throw Refusal(KESTRAVON_ERROR_INPUT_TOO_SHORT);
    return head;
}

void copyAfterHead(File& source, File& target) {
    std::vector<std::uint8_t> block(kCopyBlockSize);
    for (std::uint64_t offset = kProtectedHeadSize;;) {
        const std::size_t count = source.readAt(offset, block);
        target.writeAt(offset, std::span(block).first(count));
        offset += count;
        if (count < block.size()) return;
    }
}

void decipherFile(const char* inputPath, const char* outputPath, unsigned flags, std::u16string_view keyText) {
    refuseUnlessUsable(inputPath, outputPath, flags);
    const DerivedKey key(keyText);
    key.requireKey();
    const std::string input(inputPath);
    const std::string output(outputPath);
    refuseUnlessSafeToWrite(input, output, (flags & KESTRAVON_OVERWRITE) != 0);
    refuseAnInterruptedInput(input);

    File source = File::open(input, File::Access::Read);
    const auto head = readWholeHead(source);
    cipherHead(*head, key);

    ReplacementFile copy(output, kPlainCopyPermissions);
    copy.file().writeAt(0, *head);
    copyAfterHead(source, copy.file());
    copy.commit();
}

template <class KeyText>
kestravon_status decipherFileGuarded(const char* inputPath, const char* outputPath, unsigned flags, KeyText readKeyText,
                                     std::size_t* badPosition, int* systemError) noexcept {
    return guardedCall({.badPosition = badPosition, .systemError = systemError},
                       [&] { decipherFile(inputPath, outputPath, flags, readKeyText()); });
}

}  // namespace
}  // namespace kestravon::lib

using namespace kestravon::lib;

extern "C" kestravon_status kestravon_decipher_file_utf8(const char* input_path, const char* output_path,
                                                         unsigned flags, const char* key_text, size_t key_text_length,
                                                         size_t* bad_position, int* system_error) noexcept {
    return decipherFileGuarded(
        input_path, output_path, flags, [&] { return keyTextFromUtf8(key_text, key_text_length); }, bad_position,
        system_error);
}

extern "C" kestravon_status kestravon_decipher_file_utf16(const char* input_path, const char* output_path,
                                                          unsigned flags, const unsigned short* key_text,
                                                          size_t key_text_length, size_t* bad_position,
                                                          int* system_error) noexcept {
    return decipherFileGuarded(
        input_path, output_path, flags, [&] { return keyTextFromUtf16(key_text, key_text_length); }, bad_position,
        system_error);
}
