/*
 * libkestravon: what a database application needs to read a database file that Kestravon protected.
 *
 * Kestravon protects a file by combining its first 65,536 bytes (the head) by exclusive or with the
 * RC4 keystream of a key derived from the user's key text; the rest of the file is not changed and
 * nothing marks the file. This library derives that RC4 key from the key text, applies the head
 * transform to bytes in memory, changes the key of protected bytes in memory, and writes a plain copy of
 * a protected file. docs/key-derivation.md
 * describes the derivation step by step for those who reproduce it themselves.
 *
 * Plain C (C89 and later) and C++. Every function is safe to call from several threads at once, holds
 * no state between calls and never lets a C++ exception out: every failure is a kestravon_status.
 *
 * Key texts are given in UTF-8 (functions ending in _utf8) or UTF-16 (_utf16). A UTF-8 text is
 * counted in bytes and a UTF-16 text in 16-bit units; KESTRAVON_NUL_TERMINATED as the length stands for
 * "up to the terminating zero". A key text is used exactly as given: nothing is trimmed.
 * Paths are NUL-terminated UTF-8, passed to the system as they are.
 */
#ifndef KESTRAVON_H
#define KESTRAVON_H

#include <stddef.h>

#if defined(_WIN32)
/* The library's kestravon.def names what the DLL exports, undecorated; a program linked with the
   library's objects themselves defines KESTRAVON_STATIC. */
#  if defined(KESTRAVON_BUILDING_LIBRARY) || defined(KESTRAVON_STATIC)
#    define KESTRAVON_API
#  else
#    define KESTRAVON_API __declspec(dllimport)
#  endif
#elif defined(__GNUC__) && __GNUC__ >= 4
#  define KESTRAVON_API __attribute__((visibility("default")))
#else
#  define KESTRAVON_API
#endif

/* C++ callers may rely on it: no function throws. */
#if defined(__cplusplus) && __cplusplus >= 201103L
#  define KESTRAVON_NOTHROW noexcept
#else
#  define KESTRAVON_NOTHROW
#endif

#ifdef __cplusplus
extern "C" {
#endif

#define KESTRAVON_VERSION_MAJOR 0
#define KESTRAVON_VERSION_MINOR 1
#define KESTRAVON_VERSION_PATCH 0

/* The size of the protected head: the first 65,536 bytes of a protected file. */
#define KESTRAVON_HEAD_SIZE 65536

/* The RC4 key schedule reads at most 256 key bytes: a key bytes buffer of this size always suffices. */
#define KESTRAVON_RC4_KEY_BYTES_USED 256

/* As a key text's length: the text ends at its first zero. */
#define KESTRAVON_NUL_TERMINATED ((size_t)-1)

/* Flag of kestravon_decipher_file_*: replace an existing output file. */
#define KESTRAVON_OVERWRITE 1u

/* Of kestravon_rekey_head_*: the key text that a refusal concerns, in *bad_key. */
#define KESTRAVON_OLD_KEY 1
#define KESTRAVON_NEW_KEY 2

typedef enum kestravon_status {
    KESTRAVON_OK = 0,
    /* A required pointer is null, a length or offset lies beyond the head, or a flag is unknown. */
    KESTRAVON_ERROR_INVALID_ARGUMENT = 1,
    /* The key text has a character that is not a hexadecimal digit where a key byte is read; the
       position (from 1) of that character is reported. */
    KESTRAVON_ERROR_KEY_TEXT_NOT_HEX = 2,
    /* The key text ends in the middle of its last key byte (its length is 6 modulo 8); the reported
       position is the one just past its end. */
    KESTRAVON_ERROR_KEY_TEXT_CUT_SHORT = 3,
    /* The UTF-8 key text is not well formed; the position (from 1) of the first bad byte is reported. */
    KESTRAVON_ERROR_KEY_TEXT_ENCODING = 4,
    /* The key text has fewer than 3 characters, so it gives no key at all. */
    KESTRAVON_ERROR_KEY_EMPTY = 5,
    /* The key bytes buffer is smaller than the key bytes that take part in the key schedule. */
    KESTRAVON_ERROR_BUFFER_TOO_SMALL = 6,
    /* The input file does not exist. */
    KESTRAVON_ERROR_INPUT_MISSING = 7,
    /* The input file is shorter than the head (65,536 bytes), so it cannot be a protected file. */
    KESTRAVON_ERROR_INPUT_TOO_SHORT = 8,
    /* The output file exists (a symbolic link that leads nowhere included) and KESTRAVON_OVERWRITE was
       not given. */
    KESTRAVON_ERROR_OUTPUT_EXISTS = 9,
    /* The output path leads to the input file itself. */
    KESTRAVON_ERROR_SAME_FILE = 10,
    /* The system refused to open, read, write, flush or rename a file; its error number is reported. */
    KESTRAVON_ERROR_IO = 11,
    KESTRAVON_ERROR_OUT_OF_MEMORY = 12,
    /* A failure the library does not foresee. */
    KESTRAVON_ERROR_INTERNAL = 13,
    /* The journal of an interrupted protect, unprotect or rekey lies beside the input file: the command
       stopped while writing the head, which may hold parts of two heads (the protected and the plain one,
       or those of two keys). Settle that command first (kestravon-cli recover, or any command of Kestravon
       on that file), then copy. */
    KESTRAVON_ERROR_INPUT_INTERRUPTED = 14,
    /* The new key of a re-keying is weak: fewer than 20 of the first 256 characters of its key string
       have a byte of their own in code page 1251, so the RC4 key derived from it is easy to guess. */
    KESTRAVON_ERROR_WEAK_NEW_KEY = 30,
    /* The new key of a re-keying is the old one: both key texts derive the same keystream over the head
       (texts that differ only in letter case, or in digits that the derivation does not read, are the same
       key), so re-keying would change nothing. */
    KESTRAVON_ERROR_SAME_KEY = 31
} kestravon_status;

typedef enum kestravon_language {
    KESTRAVON_LANGUAGE_ENGLISH = 0,
    KESTRAVON_LANGUAGE_RUSSIAN = 1
} kestravon_language;

/* The library's version, "major.minor.patch", as it was built (the header's macros tell the version
   a program was compiled with). */
KESTRAVON_API const char* kestravon_version(void) KESTRAVON_NOTHROW;

/* A short description of a status, NUL-terminated UTF-8 text that lives as long as the program. An
   unknown status or language gives a text that says so. */
KESTRAVON_API const char* kestravon_status_text(kestravon_status status, kestravon_language language)
    KESTRAVON_NOTHROW;

/* Derives the RC4 key from a key text.
 *
 * On success *key_length is the RC4 key length, the key string's number of characters (256 for a key
 * text of 1,024 digits), and key_bytes holds the first min(*key_length, key_bytes_size) key bytes.
 * key_bytes_size must be at least min(*key_length, KESTRAVON_RC4_KEY_BYTES_USED): standard RC4 keyed
 * with those bytes and that length reproduces the head transform.
 *
 * key_length may not be null; *key_length is also set when the buffer is too small. bad_position may
 * be null; it receives the position for the key text errors, else 0. */
KESTRAVON_API kestravon_status kestravon_derive_key_utf8(const char* key_text, size_t key_text_length,
                                                         unsigned char* key_bytes, size_t key_bytes_size,
                                                         size_t* key_length, size_t* bad_position)
    KESTRAVON_NOTHROW;
KESTRAVON_API kestravon_status kestravon_derive_key_utf16(const unsigned short* key_text, size_t key_text_length,
                                                          unsigned char* key_bytes, size_t key_bytes_size,
                                                          size_t* key_length, size_t* bad_position)
    KESTRAVON_NOTHROW;

/* Applies the head transform to size bytes that stand at file_offset in the file: each byte is
 * combined with the keystream byte for its place, the keystream starting at the file's first byte.
 * Protecting and unprotecting are this same transform. file_offset + size may not exceed
 * KESTRAVON_HEAD_SIZE: bytes after the head are never enciphered. buffer may be null when size is 0.
 * On failure the buffer is unchanged. bad_position as for kestravon_derive_key_*. */
KESTRAVON_API kestravon_status kestravon_cipher_head_utf8(unsigned char* buffer, size_t size, size_t file_offset,
                                                          const char* key_text, size_t key_text_length,
                                                          size_t* bad_position) KESTRAVON_NOTHROW;
KESTRAVON_API kestravon_status kestravon_cipher_head_utf16(unsigned char* buffer, size_t size, size_t file_offset,
                                                           const unsigned short* key_text, size_t key_text_length,
                                                           size_t* bad_position) KESTRAVON_NOTHROW;

/* Changes the key of size bytes that stand at file_offset in a file protected with the old key text:
 * afterwards they are the bytes protected with the new key text, as if the plain head had been protected
 * with it. Each byte is combined at once with the keystream bytes of both keys for its place, so the plain
 * bytes are never formed, in buffer or anywhere else; the library wipes the keystreams from its memory
 * before it returns. file_offset + size may not exceed KESTRAVON_HEAD_SIZE; buffer may be null when size
 * is 0. On failure the buffer is unchanged.
 *
 * Both key texts must give a key, the new one must not be weak (KESTRAVON_ERROR_WEAK_NEW_KEY) and must
 * not be the old one (KESTRAVON_ERROR_SAME_KEY). Whether the old key is the file's own key is not checked:
 * the bytes may be any part of the head; deciphering the file's first bytes with it and looking for an
 * Access file's start (as kestravon-cli rekey does) tells. bad_position as for kestravon_derive_key_*, in
 * the key text that bad_key names. bad_key (may be null) receives KESTRAVON_OLD_KEY or KESTRAVON_NEW_KEY
 * for a failure that concerns one key text (a key text error, a null key text, a weak or repeated new
 * key), else 0. */
KESTRAVON_API kestravon_status kestravon_rekey_head_utf8(unsigned char* buffer, size_t size, size_t file_offset,
                                                         const char* old_key_text, size_t old_key_text_length,
                                                         const char* new_key_text, size_t new_key_text_length,
                                                         size_t* bad_position, int* bad_key) KESTRAVON_NOTHROW;
KESTRAVON_API kestravon_status kestravon_rekey_head_utf16(unsigned char* buffer, size_t size, size_t file_offset,
                                                          const unsigned short* old_key_text,
                                                          size_t old_key_text_length,
                                                          const unsigned short* new_key_text,
                                                          size_t new_key_text_length, size_t* bad_position,
                                                          int* bad_key) KESTRAVON_NOTHROW;

/* Writes a plain copy of the protected file input_path to output_path: the deciphered head followed
 * by the rest of the input as it is. The input is only read. The copy appears under output_path only
 * once it is complete and flushed to the disk; on failure nothing is left behind and an existing
 * output file is as it was. While it is written, the copy is readable by its owner only; a new output
 * file stays so, a replaced one gets its owner, group and permissions. An output that exists and is
 * not an ordinary file is never replaced, KESTRAVON_OVERWRITE or not: KESTRAVON_ERROR_IO with EISDIR
 * for a folder, EINVAL for a device, a FIFO or a socket. A temporary file that an ended call (a
 * crashed or killed program) left beside the output is removed by the next call for that output.
 *
 * flags: 0, or KESTRAVON_OVERWRITE to replace an existing output file. The input is refused when it is
 * shorter than the head or when an interrupted command left its journal beside it
 * (KESTRAVON_ERROR_INPUT_INTERRUPTED: its head may be half written), and the output when it is the
 * input itself. bad_position as for kestravon_derive_key_*; system_error (may be null) receives the
 * system's error number (errno) for KESTRAVON_ERROR_IO, else 0. */
KESTRAVON_API kestravon_status kestravon_decipher_file_utf8(const char* input_path, const char* output_path,
                                                            unsigned flags, const char* key_text,
                                                            size_t key_text_length, size_t* bad_position,
                                                            int* system_error) KESTRAVON_NOTHROW;
KESTRAVON_API kestravon_status kestravon_decipher_file_utf16(const char* input_path, const char* output_path,
                                                             unsigned flags, const unsigned short* key_text,
                                                             size_t key_text_length, size_t* bad_position,
                                                             int* system_error) KESTRAVON_NOTHROW;

#if defined(_WIN32)
/* For Visual Basic (VBA in Office, VB6): the same functions as __stdcall entry points with the names
 * exported undecorated, in the 32-bit and the 64-bit DLL alike, that a Declare statement can call. A C
 * program calls them through these declarations; the 32-bit DLL also exports the __stdcall names
 * (KestravonDeriveKey@24 ...) that its import library gives such a program.
 * docs/key-derivation.md shows the declarations.
 *
 * Every number is a Long (32 bits) and the result is the kestravon_status. Texts are UTF-16 (pass
 * StrPtr of a String) with their length in units (Len), or -1 for "up to the terminating zero"; the
 * paths are UTF-16 too, so any letters work. Byte buffers are passed by their first element. The
 * out-parameters (ByRef Long) may be null. */
#  define KESTRAVON_VB_API KESTRAVON_API long __stdcall

/* kestravon_derive_key_utf16; *key_length is the RC4 key length. */
KESTRAVON_VB_API KestravonDeriveKey(const wchar_t* key_text, long key_text_length, unsigned char* key_bytes,
                                    long key_bytes_size, long* key_length, long* bad_position) KESTRAVON_NOTHROW;
/* kestravon_cipher_head_utf16. */
KESTRAVON_VB_API KestravonCipherHead(unsigned char* buffer, long size, long file_offset, const wchar_t* key_text,
                                     long key_text_length, long* bad_position) KESTRAVON_NOTHROW;
/* kestravon_rekey_head_utf16; *bad_key is KESTRAVON_OLD_KEY, KESTRAVON_NEW_KEY or 0. */
KESTRAVON_VB_API KestravonRekeyHead(unsigned char* buffer, long size, long file_offset, const wchar_t* old_key_text,
                                    long old_key_text_length, const wchar_t* new_key_text, long new_key_text_length,
                                    long* bad_position, long* bad_key) KESTRAVON_NOTHROW;
/* kestravon_decipher_file_utf16 with UTF-16 paths; *system_error is the system's error number (errno). */
KESTRAVON_VB_API KestravonDecipherFile(const wchar_t* input_path, const wchar_t* output_path, long flags,
                                       const wchar_t* key_text, long key_text_length, long* bad_position,
                                       long* system_error) KESTRAVON_NOTHROW;
/* kestravon_status_text as UTF-16 into text (StrPtr of a String of capacity units), followed by a zero
   when there is room; *text_length receives the text's length in units. A text longer than capacity
   is cut to it and gives KESTRAVON_ERROR_BUFFER_TOO_SMALL. */
KESTRAVON_VB_API KestravonStatusText(long status, long language, wchar_t* text, long capacity,
                                     long* text_length) KESTRAVON_NOTHROW;
#endif

#ifdef __cplusplus
}
#endif

#endif /* KESTRAVON_H */
