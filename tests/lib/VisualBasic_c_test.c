/* The __stdcall entry points for Visual Basic, called as Visual Basic calls them: this program links
   nothing of the DLL, loads it with LoadLibraryW as the first call of a Declare statement does, finds each
   entry point by its plain name and calls it exactly as Kestravon.bas declares it (VisualBasicDeclared.h
   is made from the module's Declare statements for Office 2010 on: every Long a long, a LongPtr an
   intptr_t, what goes ByRef a pointer). Each must give what the C function it stands for gives, which
   this program computes with the library's objects linked in. Windows only.
     visual_basic_host DLL DATA-FOLDER */
#include <windows.h>

#include <errno.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <wchar.h>

#include "CCheck.h"
#include "CTestFiles.h"
#include "CTests.h"
#include "VisualBasicDeclared.h"
#include "kestravon.h"

/* What StrPtr gives Visual Basic for a String: its characters' address, passed by value as a LongPtr. */
#define STR_PTR(text) ((intptr_t)(text))

/* Filled once by find_entries and passed read-only to the checks. The pointers lead into the
   loaded DLL, so they must not be used after FreeLibrary in main. */
typedef struct visual_basic_entries {
    KestravonDeriveKey_vba7 derive_key;
    KestravonCipherHead_vba7 cipher_head;
    KestravonRekeyHead_vba7 rekey_head;
    KestravonDecipherFile_vba7 decipher_file;
    KestravonStatusText_vba7 status_text;
    KestravonProtect_vba7 protect;
    KestravonUnprotect_vba7 unprotect;
    KestravonRekey_vba7 rekey;
    KestravonRecover_vba7 recover;
} visual_basic_entries;

/* Opens a check case of its own, so a failure names the missing export. A missing one comes back
   as NULL, which the caller must test before it calls anything. */
static FARPROC entry(HMODULE library, const char* name) {
    FARPROC found = GetProcAddress(library, name);
    c_check_case("the DLL exports %s", name);
    CHECK(found != NULL);
    return found;
}

/* Casting through a data pointer of the same size keeps -Wpedantic content with function pointers. */
#define ENTRY(name) ((name##_vba7)(void (*)(void))entry(library, #name))

/* A failed lookup does not end the search, so one run reports every missing export together. */
static visual_basic_entries find_entries(HMODULE library) {
    visual_basic_entries entries;
    entries.derive_key = ENTRY(KestravonDeriveKey);
    entries.cipher_head = ENTRY(KestravonCipherHead);
    entries.rekey_head = ENTRY(KestravonRekeyHead);
    entries.decipher_file = ENTRY(KestravonDecipherFile);
    entries.status_text = ENTRY(KestravonStatusText);
    entries.protect = ENTRY(KestravonProtect);
    entries.unprotect = ENTRY(KestravonUnprotect);
    entries.rekey = ENTRY(KestravonRekey);
    entries.recover = ENTRY(KestravonRecover);
    return entries;
}

/* NUL-terminated, so the checks can pass it both with its counted length and with -1. */
static const wchar_t kKeyText[] = L"10044100C0004241FF00A1B2C3D4E5F6";

/* Takes the expected key from the linked C function first, then holds the DLL's answer against it.
   The refusals follow, and they rely on expected_length from that first call. */
static void check_key_derivation(const visual_basic_entries* vb) {
    unsigned char expected[KESTRAVON_RC4_KEY_BYTES_USED];
    unsigned char key_bytes[KESTRAVON_RC4_KEY_BYTES_USED];
    size_t expected_length = 0;
    /* -1 is neither a key length nor a position, so an output the DLL fails to write is noticed. */
    long key_length = -1;
    long bad_position = -1;
    const long length = (long)wcslen(kKeyText);

    c_check_case("KestravonDeriveKey gives the key of kestravon_derive_key_utf16");
    /* wchar_t is a 16-bit unit on Windows, so the cast changes the type and not the text. */
    CHECK_STATUS(kestravon_derive_key_utf16((const unsigned short*)kKeyText, (size_t)length, expected, sizeof expected,
                                            &expected_length, NULL),
                 KESTRAVON_OK);
    CHECK_STATUS(vb->derive_key(STR_PTR(kKeyText), length, key_bytes, sizeof key_bytes, &key_length, &bad_position),
                 KESTRAVON_OK);
    CHECK(key_length == (long)expected_length && bad_position == 0);
    CHECK_BYTES(key_bytes, expected, expected_length);
    key_length = -1;
    /* A length of -1 means that the text ends at its NUL. The bad position may be left out as
       NULL. */
    CHECK_STATUS(vb->derive_key(STR_PTR(kKeyText), -1, key_bytes, sizeof key_bytes, &key_length, NULL), KESTRAVON_OK);
    CHECK(key_length == (long)expected_length);

    c_check_case("KestravonDeriveKey refusals");
    /* The space is the fifth character, and positions count from 1. */
    CHECK_STATUS(vb->derive_key(STR_PTR(L"0123 567"), 8, key_bytes, sizeof key_bytes, &key_length, &bad_position),
                 KESTRAVON_ERROR_KEY_TEXT_NOT_HEX);
    CHECK(bad_position == 5);
    /* With room for 2 bytes the call fails but still reports the whole length, so a caller can
       learn how large a buffer to bring. */
    CHECK_STATUS(vb->derive_key(STR_PTR(kKeyText), length, key_bytes, 2, &key_length, NULL),
                 KESTRAVON_ERROR_BUFFER_TOO_SMALL);
    CHECK(key_length == (long)expected_length);
    /* Of the negative lengths -1 has a meaning; -2 must be refused and not be turned into a huge
       size_t. */
    CHECK_STATUS(vb->derive_key(STR_PTR(kKeyText), -2, key_bytes, sizeof key_bytes, &key_length, NULL),
                 KESTRAVON_ERROR_INVALID_ARGUMENT);
    /* For the size of the output buffer -1 has no such meaning and is refused. */
    CHECK_STATUS(vb->derive_key(STR_PTR(kKeyText), length, key_bytes, -1, &key_length, NULL),
                 KESTRAVON_ERROR_INVALID_ARGUMENT);
    /* StrPtr gives 0 for a null String. That is an invalid argument, not an empty key, even though
       the length is 0. */
    CHECK_STATUS(vb->derive_key(STR_PTR(NULL), 0, key_bytes, sizeof key_bytes, &key_length, NULL),
                 KESTRAVON_ERROR_INVALID_ARGUMENT);
    /* One byte of key text is too little for a key. The status must come back although both output
       pointers are NULL. */
    CHECK_STATUS(vb->derive_key(STR_PTR(L"12"), 2, key_bytes, sizeof key_bytes, NULL, NULL), KESTRAVON_ERROR_KEY_EMPTY);
}

/* Enciphers two equal buffers, one through the linked C function and one through the DLL, and
   expects equal results. The refusals then work on the transformed buffer, which must stay equal
   to expected to the end. */
static void check_head_transform(const visual_basic_entries* vb) {
    unsigned char expected[300];
    unsigned char bytes[300];
    long bad_position = -1;
    size_t i;
    /* The values wrap at 256: byte 40 is 280 cut to 24. */
    for (i = 0; i < sizeof bytes; ++i) bytes[i] = expected[i] = (unsigned char)(i * 7);

    c_check_case("KestravonCipherHead transforms as kestravon_cipher_head_utf16, at an offset too");
    CHECK_STATUS(kestravon_cipher_head_utf16(expected, sizeof expected, 1000, (const unsigned short*)kKeyText,
                                             KESTRAVON_NUL_TERMINATED, NULL),
                 KESTRAVON_OK);
    CHECK_STATUS(vb->cipher_head(bytes, sizeof bytes, 1000, STR_PTR(kKeyText), -1, &bad_position), KESTRAVON_OK);
    CHECK(bad_position == 0);
    CHECK_BYTES(bytes, expected, sizeof bytes);

    c_check_case("KestravonCipherHead refusals leave the bytes alone");
    /* The range starts 10 bytes before the end of the head and has 300 bytes, so 290 of them lie
       beyond it. */
    CHECK_STATUS(vb->cipher_head(bytes, sizeof bytes, KESTRAVON_HEAD_SIZE - 10, STR_PTR(kKeyText), -1, NULL),
                 KESTRAVON_ERROR_INVALID_ARGUMENT);
    /* Size and offset are signed Longs in Visual Basic, so negative ones can arrive and must be
       refused before they become size_t. */
    CHECK_STATUS(vb->cipher_head(bytes, -1, 0, STR_PTR(kKeyText), -1, NULL), KESTRAVON_ERROR_INVALID_ARGUMENT);
    CHECK_STATUS(vb->cipher_head(bytes, sizeof bytes, -1, STR_PTR(kKeyText), -1, NULL),
                 KESTRAVON_ERROR_INVALID_ARGUMENT);
    CHECK_STATUS(vb->cipher_head(bytes, sizeof bytes, 0, STR_PTR(L"12x4"), 4, &bad_position),
                 KESTRAVON_ERROR_KEY_TEXT_NOT_HEX);
    CHECK(bad_position == 3);
    /* One comparison after the last refusal covers them all, since a transform by one of them
       would leave bytes different from expected. */
    CHECK_BYTES(bytes, expected, sizeof bytes);
}

/* Two strong keys: Cyrillic letters, each with a byte of its own in code page 1251. */
static void strong_key_text(wchar_t* text, size_t units, unsigned first) {
    static const wchar_t digits[] = L"0123456789ABCDEF";
    size_t i;
    for (i = 0; i < units; ++i) {
        /* 7 has no factor in common with 64, so 64 letters in a row are all different. With first
           = 1, letter 0 gives 0x11 and the digits "1104", which is U+0411; letter 9 gives (1 + 63)
           % 64 = 0 and so 0x10. */
        const unsigned low = 0x10 + (unsigned)((first + 7 * i) % 0x40);
        text[4 * i] = digits[low >> 4];
        text[4 * i + 1] = digits[low & 15];
        text[4 * i + 2] = L'0';
        text[4 * i + 3] = L'4';
    }
    /* The caller's buffer must hold 4 * units + 1 characters. */
    text[4 * units] = L'\0';
}

/* Enciphers the same plain bytes under both keys, at the same offset, then lets the DLL turn the
   first result into the second. The offset must be 2000 in each of these calls, or the results
   would not match. */
static void check_rekey(const visual_basic_entries* vb) {
    wchar_t old_key[4 * 64 + 1];
    wchar_t new_key[4 * 64 + 1];
    unsigned char expected[300];
    unsigned char bytes[300];
    long bad_position = -1;
    long bad_key = -1;
    size_t i;
    strong_key_text(old_key, 64, 1);
    /* A start one higher gives the same row of letters moved by one, enough to make a different
       key. */
    strong_key_text(new_key, 64, 2);
    for (i = 0; i < sizeof bytes; ++i) bytes[i] = expected[i] = (unsigned char)(i * 5);
    CHECK_STATUS(kestravon_cipher_head_utf16(bytes, sizeof bytes, 2000, (const unsigned short*)old_key,
                                             KESTRAVON_NUL_TERMINATED, NULL),
                 KESTRAVON_OK);
    CHECK_STATUS(kestravon_cipher_head_utf16(expected, sizeof expected, 2000, (const unsigned short*)new_key,
                                             KESTRAVON_NUL_TERMINATED, NULL),
                 KESTRAVON_OK);

    c_check_case("KestravonRekeyHead changes the key as kestravon_rekey_head_utf16, at an offset too");
    /* The old key is passed as NUL-terminated and the new one with its counted length, so both
       forms are tried in one call. */
    CHECK_STATUS(vb->rekey_head(bytes, sizeof bytes, 2000, STR_PTR(old_key), -1, STR_PTR(new_key),
                                (long)wcslen(new_key), &bad_position, &bad_key),
                 KESTRAVON_OK);
    CHECK(bad_position == 0 && bad_key == 0);
    CHECK_BYTES(bytes, expected, sizeof bytes);

    c_check_case("KestravonRekeyHead refusals name the key and leave the bytes alone");
    /* bytes is under new_key by now, but the refusal comes from comparing the two key texts given,
       whatever the bytes hold. */
    CHECK_STATUS(vb->rekey_head(bytes, sizeof bytes, 2000, STR_PTR(old_key), -1, STR_PTR(old_key), -1, NULL, &bad_key),
                 KESTRAVON_ERROR_SAME_KEY);
    CHECK(bad_key == KESTRAVON_NEW_KEY);
    CHECK_STATUS(
        vb->rekey_head(bytes, sizeof bytes, 2000, STR_PTR(L"12x4"), 4, STR_PTR(new_key), -1, &bad_position, &bad_key),
        KESTRAVON_ERROR_KEY_TEXT_NOT_HEX);
    CHECK(bad_key == KESTRAVON_OLD_KEY && bad_position == 3);
    CHECK_STATUS(vb->rekey_head(bytes, sizeof bytes, 2000, STR_PTR(old_key), -1, STR_PTR(new_key), -2, NULL, NULL),
                 KESTRAVON_ERROR_INVALID_ARGUMENT);
    CHECK_STATUS(vb->rekey_head(bytes, -1, 0, STR_PTR(old_key), -1, STR_PTR(new_key), -1, NULL, NULL),
                 KESTRAVON_ERROR_INVALID_ARGUMENT);
    CHECK_BYTES(bytes, expected, sizeof bytes);
}

/* Folder buffers take half of this: 199 units of folder, a backslash, 199 units of name and the
   NUL come to 400. */
enum { kWidePathSize = 400 };

/* Checks no lengths; the caller must provide kWidePathSize units and keep folder and name within
   their halves. */
static void wide_path(wchar_t* path, const wchar_t* folder, const wchar_t* name) {
    wcscpy(path, folder);
    wcscat(path, L"\\");
    wcscat(path, name);
}

/* A file under a Cyrillic name, protected with the head transform and read back through the entry point. */
static void check_plain_copy(const visual_basic_entries* vb, const test_paths* paths) {
    char path[512];
    wchar_t folder[kWidePathSize / 2];
    wchar_t input[kWidePathSize];
    wchar_t output[kWidePathSize];
    scratch_folder scratch;
    size_t size = 0;
    unsigned char* plain;
    unsigned char* protected_bytes;
    long bad_position = -1;
    long system_error = -1;
    HANDLE file;
    DWORD written = 0;

    c_check_case("KestravonDecipherFile writes the plain copy under names of any letters");
    snprintf(path, sizeof path, "%s/%s", paths->data_folder, "nwind.mdb");
    plain = read_whole_file(path, &size);
    /* The file must go on past the head, so that the copy is also compared where the bytes were
       not enciphered. */
    CHECK(plain != NULL && size > KESTRAVON_HEAD_SIZE);
    if (!plain || size <= KESTRAVON_HEAD_SIZE) return;
    protected_bytes = malloc(size);
    CHECK(protected_bytes != NULL && make_scratch_folder(&scratch));
    if (!protected_bytes) return;
    /* The rest of the file stays plain, as the transform below covers the first
       KESTRAVON_HEAD_SIZE bytes. */
    memcpy(protected_bytes, plain, size);
    CHECK_STATUS(kestravon_cipher_head_utf16(protected_bytes, KESTRAVON_HEAD_SIZE, 0, (const unsigned short*)kKeyText,
                                             KESTRAVON_NUL_TERMINATED, NULL),
                 KESTRAVON_OK);
    /* The scratch path is UTF-8 and the entry point takes UTF-16. The length -1 converts the NUL
       too, and the call gives 0 if the path does not fit. */
    CHECK(MultiByteToWideChar(CP_UTF8, 0, scratch.path, -1, folder, kWidePathSize / 2) > 0);
    wide_path(input, folder, L"Заказы защищённые.mdb");
    wide_path(output, folder, L"Заказы открытые.mdb");
    /* CREATE_NEW fails if the name is already taken, so the check cannot run on an old file. */
    file = CreateFileW(input, GENERIC_WRITE, 0, NULL, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, NULL);
    CHECK(file != INVALID_HANDLE_VALUE);
    CHECK(WriteFile(file, protected_bytes, (DWORD)size, &written, NULL) && written == size);
    /* The file was opened with no sharing, so the DLL could not open it while this handle lasts. */
    CloseHandle(file);

    CHECK_STATUS(
        vb->decipher_file(STR_PTR(input), STR_PTR(output), 0, STR_PTR(kKeyText), -1, &bad_position, &system_error),
        KESTRAVON_OK);
    CHECK(bad_position == 0 && system_error == 0);
    file = CreateFileW(output, GENERIC_READ, FILE_SHARE_READ, NULL, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, NULL);
    CHECK(file != INVALID_HANDLE_VALUE);
    if (file != INVALID_HANDLE_VALUE) {
        /* The spare byte shows a copy that is too long: ReadFile would then give size + 1 bytes
           instead of size. */
        unsigned char* copy = malloc(size + 1);
        DWORD read = 0;
        CHECK(copy && ReadFile(file, copy, (DWORD)size + 1, &read, NULL) && read == size);
        if (copy) CHECK_BYTES(copy, plain, size);
        free(copy);
        CloseHandle(file);
    }

    c_check_case("KestravonDecipherFile refusals");
    /* The output is there from the call above, so without the overwrite flag it is refused, and
       with the flag the next call replaces it. */
    CHECK_STATUS(vb->decipher_file(STR_PTR(input), STR_PTR(output), 0, STR_PTR(kKeyText), -1, NULL, NULL),
                 KESTRAVON_ERROR_OUTPUT_EXISTS);
    CHECK_STATUS(
        vb->decipher_file(STR_PTR(input), STR_PTR(output), KESTRAVON_OVERWRITE, STR_PTR(kKeyText), -1, NULL, NULL),
        KESTRAVON_OK);
    /* Even with the overwrite flag the input cannot be its own output. */
    CHECK_STATUS(
        vb->decipher_file(STR_PTR(input), STR_PTR(input), KESTRAVON_OVERWRITE, STR_PTR(kKeyText), -1, NULL, NULL),
        KESTRAVON_ERROR_SAME_FILE);
    CHECK_STATUS(vb->decipher_file(STR_PTR(input), STR_PTR(output), -1, STR_PTR(kKeyText), -1, NULL, NULL),
                 KESTRAVON_ERROR_INVALID_ARGUMENT);
    CHECK_STATUS(vb->decipher_file(STR_PTR(NULL), STR_PTR(output), 0, STR_PTR(kKeyText), -1, NULL, NULL),
                 KESTRAVON_ERROR_INVALID_ARGUMENT);
    system_error = -1;
    /* The folder in this name does not exist. The DLL reports that as the C library's errno value
       ENOENT, not as a Windows error number. */
    wide_path(output, folder, L"нет папки\\копия.mdb");
    CHECK_STATUS(vb->decipher_file(STR_PTR(input), STR_PTR(output), 0, STR_PTR(kKeyText), -1, NULL, &system_error),
                 KESTRAVON_ERROR_IO);
    CHECK(system_error == ENOENT);

    remove_scratch_folder(&scratch);
    free(plain);
    free(protected_bytes);
}

/* Gives 1 when the file has exactly these bytes and no more. A file that is missing or cannot be
   read, or memory that cannot be had, gives 0, so a CHECK on it fails in those cases too. */
static int file_holds(const wchar_t* path, const unsigned char* bytes, size_t size) {
    /* Sharing for reading and writing lets the file be opened while another handle has it open for
       writing. */
    const HANDLE file = CreateFileW(path, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, NULL, OPEN_EXISTING,
                                    FILE_ATTRIBUTE_NORMAL, NULL);
    unsigned char* content = malloc(size + 1);
    DWORD read = 0;
    int holds = 0;
    if (file != INVALID_HANDLE_VALUE && content && ReadFile(file, content, (DWORD)size + 1, &read, NULL)) {
        holds = read == size && memcmp(content, bytes, size) == 0;
    }
    /* The handle may be open although malloc failed, so each is released on its own. */
    if (file != INVALID_HANDLE_VALUE) CloseHandle(file);
    free(content);
    return holds;
}

/* Letters from `first` on, each a unit with a byte of its own: a strong key. */
static void make_strong_key(wchar_t* key, size_t units, unsigned first) {
    size_t i;
    for (i = 0; i < units; ++i) {
        /* The letters repeat after 26: from 0x41, letter 10 is 0x4B, written "4B00" with its low
           byte first, and letter 26 is 0x41 again. */
        const unsigned unit = first + (unsigned)(i % 26);
        key[4 * i] = L"0123456789ABCDEF"[unit >> 4];
        key[4 * i + 1] = L"0123456789ABCDEF"[unit & 15];
        key[4 * i + 2] = L'0';
        key[4 * i + 3] = L'0';
    }
    /* The key buffer needs 4 * units + 1 characters, as the callers declare it. */
    key[4 * units] = L'\0';
}

/* A change of key of the database under its Cyrillic name, protected with `key` and holding
   protected_bytes, as kestravon_rekey_utf16 does it; the file is protected with `key` again at the end. */
static void check_rekey_in_place(const visual_basic_entries* vb, const wchar_t* database, const wchar_t* key,
                                 const unsigned char* plain, const unsigned char* protected_bytes, size_t size) {
    enum { kUnits = 256 };
    wchar_t new_key[4 * kUnits + 1];
    /* The file as it must be after the change: the plain bytes with the head enciphered under the
       new key. */
    unsigned char* expected = malloc(size);
    long state = -1, problem = -1, bad_position = -1, bad_key = -1, system_error = -1;
    CHECK(expected != NULL);
    if (!expected) return;
    /* The caller's key runs from 0x41 to 0x5A and this one from 0x61 to 0x7A, so they have no
       letter in common. */
    make_strong_key(new_key, kUnits, 0x61);
    memcpy(expected, plain, size);
    CHECK_STATUS(kestravon_cipher_head_utf16(expected, KESTRAVON_HEAD_SIZE, 0, (const unsigned short*)new_key,
                                             KESTRAVON_NUL_TERMINATED, NULL),
                 KESTRAVON_OK);

    c_check_case("KestravonRekey changes the key of the database in place");
    CHECK_STATUS(vb->rekey(STR_PTR(database), 0, STR_PTR(key), -1, STR_PTR(new_key), (long)wcslen(new_key), &state,
                           &problem, &bad_position, &bad_key, &system_error),
                 KESTRAVON_OK);
    CHECK(state == KESTRAVON_FILE_PROTECTED_WITH_NEW_KEY && problem == 0 && bad_position == 0 && bad_key == 0 &&
          system_error == 0);
    CHECK(file_holds(database, expected, size));

    c_check_case("KestravonRekey refusals name the key and leave the file alone");
    /* From here to the change back the file is under new_key, so the checks give that as the old
       key where they want a call that would otherwise succeed. */
    CHECK_STATUS(
        vb->rekey(STR_PTR(database), 0, STR_PTR(new_key), -1, STR_PTR(new_key), -1, &state, NULL, NULL, &bad_key, NULL),
        KESTRAVON_ERROR_SAME_KEY);
    CHECK(state == KESTRAVON_FILE_UNCHANGED && bad_key == KESTRAVON_NEW_KEY);
    CHECK_STATUS(vb->rekey(STR_PTR(database), 0, STR_PTR(L"12x4"), 4, STR_PTR(key), -1, &state, NULL, &bad_position,
                           &bad_key, NULL),
                 KESTRAVON_ERROR_KEY_TEXT_NOT_HEX);
    CHECK(bad_position == 3 && bad_key == KESTRAVON_OLD_KEY);
    /* key no longer opens the file, so the result would not look like a database. The library asks
       instead of reporting a bad key: the status is a question, bad_key is 0 and the file stays as
       it was. */
    CHECK_STATUS(
        vb->rekey(STR_PTR(database), 0, STR_PTR(key), -1, STR_PTR(new_key), -1, &state, NULL, NULL, &bad_key, NULL),
        KESTRAVON_QUESTION_UNUSUAL_RESULT);
    CHECK(state == KESTRAVON_FILE_UNCHANGED && bad_key == 0);
    /* The outputs are all NULL here, and the refusal must still come back as a status. */
    CHECK_STATUS(vb->rekey(STR_PTR(database), -1, STR_PTR(new_key), -1, STR_PTR(key), -1, NULL, NULL, NULL, NULL, NULL),
                 KESTRAVON_ERROR_INVALID_ARGUMENT);
    CHECK_STATUS(vb->rekey(STR_PTR(database), 0, STR_PTR(new_key), -2, STR_PTR(key), -1, NULL, NULL, NULL, NULL, NULL),
                 KESTRAVON_ERROR_INVALID_ARGUMENT);
    CHECK_STATUS(vb->rekey(STR_PTR(NULL), 0, STR_PTR(new_key), -1, STR_PTR(key), -1, NULL, NULL, NULL, NULL, NULL),
                 KESTRAVON_ERROR_INVALID_ARGUMENT);
    /* Compared once after the refusals, and before the change back, which needs the file under
       new_key. */
    CHECK(file_holds(database, expected, size));

    c_check_case("KestravonRekey changes it back");
    CHECK_STATUS(
        vb->rekey(STR_PTR(database), 0, STR_PTR(new_key), -1, STR_PTR(key), -1, &state, NULL, NULL, NULL, NULL),
        KESTRAVON_OK);
    /* "New" is the second key of the call, here the key the file had at first. */
    CHECK(state == KESTRAVON_FILE_PROTECTED_WITH_NEW_KEY);
    CHECK(file_holds(database, protected_bytes, size));
    free(expected);
}

/* An application's start and end under a Cyrillic name, as the C functions do them. */
static void check_in_place(const visual_basic_entries* vb, const test_paths* paths) {
    enum { kUnits = 256 };
    wchar_t key[4 * kUnits + 1];
    wchar_t folder[kWidePathSize / 2];
    wchar_t database[kWidePathSize];
    char path[512];
    scratch_folder scratch;
    size_t size = 0;
    /* plain and protected_bytes are the two states the file moves between; both stay in memory to
       compare with until the end. */
    unsigned char* plain;
    unsigned char* protected_bytes;
    long state = -1, problem = -1, bad_position = -1, system_error = -1;
    HANDLE file;
    DWORD written = 0;

    make_strong_key(key, kUnits, 0x41);
    snprintf(path, sizeof path, "%s/%s", paths->data_folder, "nwind.mdb");
    plain = read_whole_file(path, &size);
    /* Stays NULL when the file could not be read, so the one check below covers both failures. */
    protected_bytes = plain ? malloc(size) : NULL;
    CHECK(protected_bytes != NULL && make_scratch_folder(&scratch));
    if (!protected_bytes) return;
    memcpy(protected_bytes, plain, size);
    CHECK_STATUS(kestravon_cipher_head_utf16(protected_bytes, KESTRAVON_HEAD_SIZE, 0, (const unsigned short*)key,
                                             KESTRAVON_NUL_TERMINATED, NULL),
                 KESTRAVON_OK);
    CHECK(MultiByteToWideChar(CP_UTF8, 0, scratch.path, -1, folder, kWidePathSize / 2) > 0);
    wide_path(database, folder, L"Склад.mdb");
    file = CreateFileW(database, GENERIC_WRITE, 0, NULL, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, NULL);
    CHECK(file != INVALID_HANDLE_VALUE);
    CHECK(WriteFile(file, protected_bytes, (DWORD)size, &written, NULL) && written == size);
    CloseHandle(file);

    c_check_case("KestravonUnprotect at the application's start");
    /* Starts a run: from here until the successful protect the file is plain on the disk and the
       library treats the database as in use. */
    CHECK_STATUS(vb->unprotect(STR_PTR(database), 0, STR_PTR(key), -1, &state, &problem, &bad_position, &system_error),
                 KESTRAVON_OK);
    CHECK(state == KESTRAVON_FILE_PLAIN && problem == 0 && bad_position == 0 && system_error == 0);
    CHECK(file_holds(database, plain, size));
    /* During the run neither a recovery nor a second unprotect may go ahead. */
    CHECK_STATUS(vb->recover(STR_PTR(database), &state, &problem, &system_error), KESTRAVON_ERROR_RUN_IN_PROGRESS);
    CHECK_STATUS(vb->unprotect(STR_PTR(database), 0, STR_PTR(key), -1, &state, NULL, NULL, NULL),
                 KESTRAVON_ERROR_RUN_IN_PROGRESS);

    c_check_case("KestravonProtect at its end");
    /* The two faulty calls come while the run is still open and must not end it, because the
       correct call after them has to find it and succeed. */
    CHECK_STATUS(vb->protect(STR_PTR(database), -1, STR_PTR(key), -1, &state, NULL, NULL, NULL),
                 KESTRAVON_ERROR_INVALID_ARGUMENT);
    CHECK_STATUS(vb->protect(STR_PTR(NULL), 0, STR_PTR(key), -1, &state, NULL, NULL, NULL),
                 KESTRAVON_ERROR_INVALID_ARGUMENT);
    CHECK_STATUS(vb->protect(STR_PTR(database), 0, STR_PTR(key), (long)wcslen(key), &state, &problem, &bad_position,
                             &system_error),
                 KESTRAVON_OK);
    CHECK(state == KESTRAVON_FILE_PROTECTED);
    CHECK(file_holds(database, protected_bytes, size));
    /* The run has ended properly, so there is nothing to recover: the call succeeds and reports
       the file unchanged. */
    CHECK_STATUS(vb->recover(STR_PTR(database), &state, &problem, &system_error), KESTRAVON_OK);
    CHECK(state == KESTRAVON_FILE_UNCHANGED);

    c_check_case("KestravonProtect asks as kestravon_protect_utf16 does");
    /* The file is already protected and no run is open. Enciphering it once more would spoil it,
       so the library asks first and changes nothing. */
    CHECK_STATUS(vb->protect(STR_PTR(database), 0, STR_PTR(key), -1, &state, NULL, NULL, NULL),
                 KESTRAVON_QUESTION_UNUSUAL_FILE);
    CHECK(state == KESTRAVON_FILE_UNCHANGED);
    CHECK_STATUS(vb->unprotect(STR_PTR(database), 0, STR_PTR(L"12x4"), 4, &state, NULL, &bad_position, NULL),
                 KESTRAVON_ERROR_KEY_TEXT_NOT_HEX);
    CHECK(bad_position == 3);
    CHECK(file_holds(database, protected_bytes, size));

    /* Needs the file under key and no run open, as the checks above leave it. */
    check_rekey_in_place(vb, database, key, plain, protected_bytes, size);

    remove_scratch_folder(&scratch);
    free(plain);
    free(protected_bytes);
}

/* Compares the DLL's UTF-16 texts with fixed words or with the linked library's own text, then
   tries the limits of the buffer. The buffer is shared, so each comparison must come before the
   next call writes to it. */
static void check_status_texts(const visual_basic_entries* vb) {
    wchar_t text[64];
    long length = -1;
    const char* english = kestravon_status_text(KESTRAVON_ERROR_KEY_EMPTY, KESTRAVON_LANGUAGE_ENGLISH);

    c_check_case("KestravonStatusText gives the texts as UTF-16");
    CHECK_STATUS(vb->status_text(KESTRAVON_OK, KESTRAVON_LANGUAGE_RUSSIAN, STR_PTR(text), 64, &length), KESTRAVON_OK);
    CHECK(length == 7 && wcscmp(text, L"успешно") == 0);
    CHECK_STATUS(vb->status_text(KESTRAVON_ERROR_KEY_EMPTY, KESTRAVON_LANGUAGE_ENGLISH, STR_PTR(text), 64, &length),
                 KESTRAVON_OK);
    /* The length leaves out the NUL, so text[length] must be the NUL itself. */
    CHECK(length == (long)strlen(english) && text[0] == (wchar_t)english[0] && text[length] == 0);
    /* An unknown status, too large or negative, is no error: it gets a text of its own. */
    CHECK_STATUS(vb->status_text(1000, KESTRAVON_LANGUAGE_ENGLISH, STR_PTR(text), 64, &length), KESTRAVON_OK);
    CHECK(wcscmp(text, L"unknown status") == 0);
    CHECK_STATUS(vb->status_text(-1, KESTRAVON_LANGUAGE_ENGLISH, STR_PTR(text), 64, &length), KESTRAVON_OK);
    CHECK(wcscmp(text, L"unknown status") == 0);
    CHECK_STATUS(vb->status_text(KESTRAVON_ERROR_SAME_KEY, KESTRAVON_LANGUAGE_ENGLISH, STR_PTR(text), 64, &length),
                 KESTRAVON_OK);
    CHECK(length == (long)strlen(kestravon_status_text(KESTRAVON_ERROR_SAME_KEY, KESTRAVON_LANGUAGE_ENGLISH)));

    c_check_case("KestravonStatusText cuts a text to the room given");
    /* Marks the first unit past the room of 3, to show that the DLL writes no further. */
    text[3] = L'#';
    /* The three units take the first three letters, with no NUL after them, and length still gives
       the 7 that the whole text needs. */
    CHECK_STATUS(vb->status_text(KESTRAVON_OK, KESTRAVON_LANGUAGE_RUSSIAN, STR_PTR(text), 3, &length),
                 KESTRAVON_ERROR_BUFFER_TOO_SMALL);
    CHECK(length == 7 && wcsncmp(text, L"усп", 3) == 0 && text[3] == L'#');
    /* Room for exactly the 7 letters is enough for success, though no unit is left for a NUL. */
    CHECK_STATUS(vb->status_text(KESTRAVON_OK, KESTRAVON_LANGUAGE_RUSSIAN, STR_PTR(text), 7, &length), KESTRAVON_OK);
    /* An unknown language is refused, unlike an unknown status. */
    CHECK_STATUS(vb->status_text(KESTRAVON_OK, 2, STR_PTR(text), 64, &length), KESTRAVON_ERROR_INVALID_ARGUMENT);
    CHECK_STATUS(vb->status_text(KESTRAVON_OK, KESTRAVON_LANGUAGE_ENGLISH, STR_PTR(NULL), 64, &length),
                 KESTRAVON_ERROR_INVALID_ARGUMENT);
}

static void test_visual_basic_entries(HMODULE library, const test_paths* paths) {
    const visual_basic_entries entries = find_entries(library);
    /* A call through a null pointer would crash the program. entry has already recorded the
       failure, so main still ends with 1. */
    if (!entries.derive_key || !entries.cipher_head || !entries.rekey_head || !entries.decipher_file ||
        !entries.status_text || !entries.protect || !entries.unprotect || !entries.rekey || !entries.recover) {
        return;
    }
    check_key_derivation(&entries);
    check_head_transform(&entries);
    check_rekey(&entries);
    check_plain_copy(&entries, paths);
    check_in_place(&entries, paths);
    check_status_texts(&entries);
}

/* Ends with 2 for wrong arguments, 1 when the DLL cannot be loaded or a check failed, and 0
   otherwise. */
int main(int argc, char** argv) {
    wchar_t library_path[MAX_PATH];
    test_paths paths;
    HMODULE library;
    /* The conversion also gives 0 when the path does not fit in MAX_PATH units, and that counts as
       wrong usage too. */
    if (argc != 3 || MultiByteToWideChar(CP_UTF8, 0, argv[1], -1, library_path, MAX_PATH) == 0) {
        fprintf(stderr, "usage: %s DLL DATA-FOLDER\n", argv[0]);
        return 2;
    }
    c_check_case("the DLL is not loaded before the first call, as in a Visual Basic program");
    /* Must come before LoadLibraryW: were the DLL already in the process, this program would have
       been linked with it and the lookup by name would prove less. */
    CHECK(GetModuleHandleW(L"libkestravon.dll") == NULL);
    library = LoadLibraryW(library_path);
    if (library == NULL) {
        fprintf(stderr, "%s cannot be loaded: Windows error %lu\n", argv[1], (unsigned long)GetLastError());
        return 1;
    }
    paths.program = argv[0];
    paths.data_folder = argv[2];
    /* The checks in this program use no document, so there is none to name. */
    paths.document = NULL;
    test_visual_basic_entries(library, &paths);
    /* Comes after the last call through the entry points, which are no longer valid from here on. */
    FreeLibrary(library);
    if (c_check_failures() != 0) {
        fprintf(stderr, "visual-basic: %d checks failed\n", c_check_failures());
        return 1;
    }
    return 0;
}
