// The __stdcall entry points for Visual Basic: Longs for every number, UTF-16 texts and paths, each
// passed on to the C interface.
#include <algorithm>
#include <cstddef>
#include <new>
#include <string>

#include "StatusText.h"
#include "kestravon.h"
#include "platform/Utf8.h"

namespace {

// The casts between wchar_t, unsigned short and char16_t below reinterpret the same memory and
// rely on units of equal size.
static_assert(sizeof(wchar_t) == sizeof(unsigned short), "a Visual Basic String holds UTF-16 units");

// A Long can't hold KESTRAVON_NUL_TERMINATED in a 64-bit DLL, so -1 stands for it on this side.
constexpr long kUpToTheZero = -1;

const unsigned short* units(const wchar_t* text) { return reinterpret_cast<const unsigned short*>(text); }

// Admits -1 and everything from 0 up. Each entry point asks this before lengthForC, which would
// turn -2 into an enormous length.
bool usableLength(long length) { return length >= kUpToTheZero; }

std::size_t lengthForC(long length) {
    return length == kUpToTheZero ? KESTRAVON_NUL_TERMINATED : static_cast<std::size_t>(length);
}

// Callers may leave out an out-parameter, so null is passed over. The cast narrows in a 64-bit
// DLL, where size_t has 64 bits and long has 32.
void give(long* out, std::size_t value) {
    if (out) *out = static_cast<long>(value);
}

// Reads up to the terminating zero, so the path must not be null; KestravonDecipherFile checks
// that first.
std::string utf8Path(const wchar_t* path) {
    const std::u16string text(reinterpret_cast<const char16_t*>(path));
    return kestravon::toUtf8(text);
}

}  // namespace

// kestravon.def exports each entry point under its plain name, which a Declare statement asks for. A C program
// that calls it through kestravon.h asks the import library for its __stdcall name, which in a 32-bit DLL
// carries the bytes of the arguments (KestravonDeriveKey@24); marked for export, the definition is exported
// under that name too, as the compiler forms it. In a 64-bit DLL the two names are one.
#define VISUAL_BASIC_ENTRY extern "C" __declspec(dllexport) long __stdcall

VISUAL_BASIC_ENTRY KestravonDeriveKey(const wchar_t* key_text, long key_text_length, unsigned char* key_bytes,
                                      long key_bytes_size, long* key_length, long* bad_position) noexcept {
    // The out-parameters are zeroed before the arguments are checked, so that an early return
    // doesn't leave old values in the caller's variables.
    give(key_length, 0);
    give(bad_position, 0);
    if (!usableLength(key_text_length) || key_bytes_size < 0) return KESTRAVON_ERROR_INVALID_ARGUMENT;
    // The C function writes through size_t pointers, which are wider than a Long in a 64-bit DLL.
    // Locals take the results and give copies them out.
    std::size_t length = 0;
    std::size_t position = 0;
    const kestravon_status status =
        kestravon_derive_key_utf16(units(key_text), lengthForC(key_text_length), key_bytes,
                                   static_cast<std::size_t>(key_bytes_size), &length, &position);
    give(key_length, length);
    give(bad_position, position);
    return status;
}

VISUAL_BASIC_ENTRY KestravonCipherHead(unsigned char* buffer, long size, long file_offset, const wchar_t* key_text,
                                       long key_text_length, long* bad_position) noexcept {
    give(bad_position, 0);
    if (size < 0 || file_offset < 0 || !usableLength(key_text_length)) return KESTRAVON_ERROR_INVALID_ARGUMENT;
    std::size_t position = 0;
    const kestravon_status status =
        kestravon_cipher_head_utf16(buffer, static_cast<std::size_t>(size), static_cast<std::size_t>(file_offset),
                                    units(key_text), lengthForC(key_text_length), &position);
    give(bad_position, position);
    return status;
}

VISUAL_BASIC_ENTRY KestravonRekeyHead(unsigned char* buffer, long size, long file_offset, const wchar_t* old_key_text,
                                      long old_key_text_length, const wchar_t* new_key_text, long new_key_text_length,
                                      long* bad_position, long* bad_key) noexcept {
    give(bad_position, 0);
    if (bad_key) *bad_key = 0;
    if (size < 0 || file_offset < 0 || !usableLength(old_key_text_length) || !usableLength(new_key_text_length)) {
        return KESTRAVON_ERROR_INVALID_ARGUMENT;
    }
    std::size_t position = 0;
    // The C interface reports the key as an int, a type distinct from the caller's long even
    // though both have 32 bits, so it goes through a local too.
    int key = 0;
    const kestravon_status status = kestravon_rekey_head_utf16(
        buffer, static_cast<std::size_t>(size), static_cast<std::size_t>(file_offset), units(old_key_text),
        lengthForC(old_key_text_length), units(new_key_text), lengthForC(new_key_text_length), &position, &key);
    give(bad_position, position);
    if (bad_key) *bad_key = key;
    return status;
}

VISUAL_BASIC_ENTRY KestravonDecipherFile(const wchar_t* input_path, const wchar_t* output_path, long flags,
                                         const wchar_t* key_text, long key_text_length, long* bad_position,
                                         long* system_error) noexcept {
    give(bad_position, 0);
    if (system_error) *system_error = 0;
    // The paths are checked here because utf8Path reads them at once, before the C interface could
    // refuse a null. Unknown flags that aren't negative are left to the C function.
    if (input_path == nullptr || output_path == nullptr || flags < 0 || !usableLength(key_text_length)) {
        return KESTRAVON_ERROR_INVALID_ARGUMENT;
    }
    std::string input, output;
    // The conversion runs outside any guardedCall, and this function is noexcept, so running out
    // of memory has to be turned into a status on the spot.
    try {
        input = utf8Path(input_path);
        output = utf8Path(output_path);
    } catch (const std::bad_alloc&) {
        return KESTRAVON_ERROR_OUT_OF_MEMORY;
    }
    std::size_t position = 0;
    int error = 0;
    const kestravon_status status =
        kestravon_decipher_file_utf16(input.c_str(), output.c_str(), static_cast<unsigned>(flags), units(key_text),
                                      lengthForC(key_text_length), &position, &error);
    give(bad_position, position);
    if (system_error) *system_error = error;
    return status;
}

namespace {

// False when there is no memory for the path's UTF-8.
bool givenUtf8Path(const wchar_t* path, std::string& utf8) noexcept {
    try {
        utf8 = utf8Path(path);
        return true;
    } catch (const std::bad_alloc&) {
        return false;
    }
}

using InPlaceFunction = kestravon_status (*)(const char*, unsigned, const unsigned short*, size_t,
                                             kestravon_file_state*, kestravon_journal_problem*, size_t*, int*);

// The details of an in-place call, given back as Longs.
struct InPlaceDetails {
    kestravon_file_state fileState = KESTRAVON_FILE_UNCHANGED;
    kestravon_journal_problem journalProblem = KESTRAVON_JOURNAL_NO_PROBLEM;
    std::size_t badPosition = 0;
    int systemError = 0;

    void giveTo(long* file_state, long* journal_problem, long* bad_position, long* system_error) const {
        give(file_state, static_cast<std::size_t>(fileState));
        give(journal_problem, static_cast<std::size_t>(journalProblem));
        give(bad_position, badPosition);
        if (system_error) *system_error = systemError;
    }
};

long inPlace(InPlaceFunction function, const wchar_t* database_path, long flags, const wchar_t* key_text,
             long key_text_length, long* file_state, long* journal_problem, long* bad_position,
             long* system_error) noexcept {
    InPlaceDetails details;
    details.giveTo(file_state, journal_problem, bad_position, system_error);
    if (database_path == nullptr || flags < 0 || !usableLength(key_text_length)) {
        return KESTRAVON_ERROR_INVALID_ARGUMENT;
    }
    std::string path;
    if (!givenUtf8Path(database_path, path)) return KESTRAVON_ERROR_OUT_OF_MEMORY;
    const kestravon_status status =
        function(path.c_str(), static_cast<unsigned>(flags), units(key_text), lengthForC(key_text_length),
                 &details.fileState, &details.journalProblem, &details.badPosition, &details.systemError);
    details.giveTo(file_state, journal_problem, bad_position, system_error);
    return status;
}

}  // namespace

VISUAL_BASIC_ENTRY KestravonProtect(const wchar_t* database_path, long flags, const wchar_t* key_text,
                                    long key_text_length, long* file_state, long* journal_problem, long* bad_position,
                                    long* system_error) noexcept {
    return inPlace(kestravon_protect_utf16, database_path, flags, key_text, key_text_length, file_state,
                   journal_problem, bad_position, system_error);
}

VISUAL_BASIC_ENTRY KestravonUnprotect(const wchar_t* database_path, long flags, const wchar_t* key_text,
                                      long key_text_length, long* file_state, long* journal_problem, long* bad_position,
                                      long* system_error) noexcept {
    return inPlace(kestravon_unprotect_utf16, database_path, flags, key_text, key_text_length, file_state,
                   journal_problem, bad_position, system_error);
}

VISUAL_BASIC_ENTRY KestravonRekey(const wchar_t* database_path, long flags, const wchar_t* old_key_text,
                                  long old_key_text_length, const wchar_t* new_key_text, long new_key_text_length,
                                  long* file_state, long* journal_problem, long* bad_position, long* bad_key,
                                  long* system_error) noexcept {
    InPlaceDetails details;
    int key = 0;
    details.giveTo(file_state, journal_problem, bad_position, system_error);
    if (bad_key) *bad_key = key;
    if (database_path == nullptr || flags < 0 || !usableLength(old_key_text_length) ||
        !usableLength(new_key_text_length)) {
        return KESTRAVON_ERROR_INVALID_ARGUMENT;
    }
    std::string path;
    if (!givenUtf8Path(database_path, path)) return KESTRAVON_ERROR_OUT_OF_MEMORY;
    const kestravon_status status = kestravon_rekey_utf16(
        path.c_str(), static_cast<unsigned>(flags), units(old_key_text), lengthForC(old_key_text_length),
        units(new_key_text), lengthForC(new_key_text_length), &details.fileState, &details.journalProblem,
        &details.badPosition, &key, &details.systemError);
    details.giveTo(file_state, journal_problem, bad_position, system_error);
    if (bad_key) *bad_key = key;
    return status;
}

VISUAL_BASIC_ENTRY KestravonRecover(const wchar_t* database_path, long* file_state, long* journal_problem,
                                    long* system_error) noexcept {
    InPlaceDetails details;
    details.giveTo(file_state, journal_problem, nullptr, system_error);
    if (database_path == nullptr) return KESTRAVON_ERROR_INVALID_ARGUMENT;
    std::string path;
    if (!givenUtf8Path(database_path, path)) return KESTRAVON_ERROR_OUT_OF_MEMORY;
    const kestravon_status status =
        kestravon_recover(path.c_str(), &details.fileState, &details.journalProblem, &details.systemError);
    details.giveTo(file_state, journal_problem, nullptr, system_error);
    return status;
}

// Copies as much of the text as fits and reports its full length, so a caller can ask with
// capacity 0 and a null text, then call again. For "success", 7 units long, capacity 5 gives
// "succe", length 7 and KESTRAVON_ERROR_BUFFER_TOO_SMALL; capacity 7 gives the whole text without
// a zero; capacity 8 adds the zero.
VISUAL_BASIC_ENTRY KestravonStatusText(long status, long language, wchar_t* text, long capacity,
                                       long* text_length) noexcept {
    give(text_length, 0);
    // An unknown language is refused here, while an unknown status is not: it yields the text that
    // says so.
    const bool knownLanguage = language == KESTRAVON_LANGUAGE_ENGLISH || language == KESTRAVON_LANGUAGE_RUSSIAN;
    if (capacity < 0 || (text == nullptr && capacity > 0) || !knownLanguage) return KESTRAVON_ERROR_INVALID_ARGUMENT;
    try {
        const std::u16string whole =
            kestravon::fromUtf8(kestravon::lib::statusText(status, static_cast<kestravon_language>(language)));
        const std::size_t room = static_cast<std::size_t>(capacity);
        const std::size_t placed = std::min(whole.size(), room);
        std::copy_n(whole.begin(), placed, text);
        // The zero is written only if a unit is left over; otherwise it would land just past the
        // caller's buffer.
        if (placed < room) text[placed] = L'\0';
        give(text_length, whole.size());
        return whole.size() <= room ? KESTRAVON_OK : KESTRAVON_ERROR_BUFFER_TOO_SMALL;
    } catch (const std::bad_alloc&) {
        return KESTRAVON_ERROR_OUT_OF_MEMORY;
    }
}
