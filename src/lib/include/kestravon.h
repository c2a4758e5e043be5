/*
 * libkestravon: what a database application needs to read a database file that Kestravon protected.
 *
 * Kestravon protects a file by combining its first 65,536 bytes (the head) by exclusive or with the
 * RC4 keystream of a key derived from the user's key text; the rest of the file is not changed and
 * nothing marks the file. This library derives that RC4 key from the key text, applies the head
 * transform to bytes in memory, changes the key of protected bytes in memory, writes a plain copy of a
 * protected file, and protects, unprotects and re-keys a database in place. docs/key-derivation.md
 * describes the derivation step by step for those who reproduce it themselves.
 *
 * Plain C (C89 and later) and C++. Every function is safe to call from several threads at once, holds
 * no state in memory between calls (the in-place unprotect leaves its state on the disk: the run marker
 * described with kestravon_unprotect_*) and never lets a C++ exception out: every failure is a
 * kestravon_status.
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
#if defined(KESTRAVON_BUILDING_LIBRARY) || defined(KESTRAVON_STATIC)
#define KESTRAVON_API
#else
#define KESTRAVON_API __declspec(dllimport)
#endif
#elif defined(__GNUC__) && __GNUC__ >= 4
#define KESTRAVON_API __attribute__((visibility("default")))
#else
#define KESTRAVON_API
#endif

/* C++ callers may rely on it: no function throws. */
#if defined(__cplusplus) && __cplusplus >= 201103L
#define KESTRAVON_NOTHROW noexcept
#else
#define KESTRAVON_NOTHROW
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

/* Of kestravon_rekey_head_* and kestravon_rekey_*: the key text that a refusal concerns, in *bad_key. */
#define KESTRAVON_OLD_KEY 1
#define KESTRAVON_NEW_KEY 2

/* Flags of kestravon_protect_*, kestravon_unprotect_* and kestravon_rekey_*: the answer "yes" to a
   question, which the call otherwise refuses with the status of the same name (KESTRAVON_QUESTION_...),
   writing nothing. */
/* protect: the file does not start like a plain Access database (it may be protected already, and
   protecting it again with the same key would unprotect it) */
#define KESTRAVON_ACCEPT_UNUSUAL_FILE 2u
/* protect: the file is shorter than the head; it grows to 65,536 bytes for good */
#define KESTRAVON_ACCEPT_SHORT_FILE 4u
/* protect: the key is weak (its RC4 key is easy to guess) */
#define KESTRAVON_ACCEPT_WEAK_KEY 8u
/* unprotect and rekey: the file already looks like a plain Access database (unprotecting would encipher
   it; re-keying would spoil its head, which only re-keying back from the new key to the old one restores) */
#define KESTRAVON_ACCEPT_PLAIN_FILE 16u
/* unprotect and rekey: the result of unprotecting with the key (of re-keying: the old key) would not look
   like a plain Access database (most likely the wrong key; re-keyed, the file would then open with
   neither key) */
#define KESTRAVON_ACCEPT_UNUSUAL_RESULT 32u
/* protect after an interrupted run: the key enciphers no part of the head as the run found it (most
   likely it is not the key the file was protected with) */
#define KESTRAVON_ACCEPT_UNCONFIRMED_KEY 64u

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
    /* The input file does not exist. For kestravon_protect_* that ends a run, nothing that the run may
       protect stands under the database's name any more: the program removed it, or put a symbolic link,
       something that is no ordinary file or another user's file in its place; nothing was enciphered. */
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
    /* Questions of kestravon_protect_*, kestravon_unprotect_* and kestravon_rekey_*, which wrote nothing:
       answer one with its flag (KESTRAVON_ACCEPT_...) in a new call, or leave the file as it is. */
    KESTRAVON_QUESTION_UNUSUAL_FILE = 15,
    KESTRAVON_QUESTION_SHORT_FILE = 16,
    KESTRAVON_QUESTION_WEAK_KEY = 17,
    KESTRAVON_QUESTION_PLAIN_FILE = 18,
    KESTRAVON_QUESTION_UNUSUAL_RESULT = 19,
    KESTRAVON_QUESTION_UNCONFIRMED_KEY = 20,
    /* An interrupted protect, unprotect or rekey (its journal beside the database) was settled instead of
       the call's own work, which did not run: *file_state says what the file is now. Call again, unless
       that is already what the call was for (an interrupted re-keying finished: the file is protected with
       its new key). */
    KESTRAVON_SETTLED_INTERRUPTED = 21,
    /* Access has the database open: its lock file (.ldb, .laccdb) lies beside it. */
    KESTRAVON_ERROR_DATABASE_OPEN = 22,
    /* Another process holds a lock on the database. */
    KESTRAVON_ERROR_DATABASE_LOCKED = 23,
    /* The journal of an interrupted command lies beside the database but is not applied;
     *journal_problem says why. Nothing was changed and the journal stays. */
    KESTRAVON_ERROR_JOURNAL_UNUSABLE = 24,
    /* The run marker beside the database (<database>.kestravon-run) is not taken for one;
     *journal_problem says why. Nothing was changed and the marker stays. */
    KESTRAVON_ERROR_MARKER_UNUSABLE = 25,
    /* The database is unprotected just now for a program that works with it (one started by
       kestravon-cli run, or an application between kestravon_unprotect_* and kestravon_protect_*), which
       this call does not join: every call but kestravon_unprotect_* refuses such a database, and that one
       too when this program is in the run already, when the run is one of an earlier version of Kestravon,
       or when others keep their turn to begin or end it for too long (half a minute). Nothing was
       changed. */
    KESTRAVON_ERROR_RUN_IN_PROGRESS = 26,
    /* The database lies plain: a run (kestravon-cli run, or an application between kestravon_unprotect_*
       and kestravon_protect_*) was interrupted before it protected the database again. Only a call given
       the key settles it: kestravon_protect_*, or kestravon_unprotect_*, which then unprotects it anew. */
    KESTRAVON_ERROR_INTERRUPTED_RUN = 27,
    /* The new key of a re-keying is weak: fewer than 20 of the first 256 characters of its key string
       have a byte of their own in code page 1251, so the RC4 key derived from it is easy to guess. */
    KESTRAVON_ERROR_WEAK_NEW_KEY = 30,
    /* The new key of a re-keying is the old one: both key texts derive the same keystream over the head
       (texts that differ only in letter case, or in digits that the derivation does not read, are the same
       key), so re-keying would change nothing. */
    KESTRAVON_ERROR_SAME_KEY = 31,
    /* Of kestravon_protect_* that ends this program's part in a run: other programs are still in the run
       (applications between their kestravon_unprotect_* and kestravon_protect_*, runs of kestravon-cli
       run), or Access still has the database open (its lock file lies beside it and is held), so the
       database stays plain for them and *file_state is KESTRAVON_FILE_PLAIN; the last of them to leave
       protects it. This program is out of the run: its work is done. */
    KESTRAVON_OTHERS_STILL_IN = 32,
    /* Of kestravon_unprotect_*: other programs are in a run on the database, and the key given is not the
       run's (it does not turn the plain head they work with into the protected head the run began with),
       so this program did not join them. Nothing was changed. */
    KESTRAVON_ERROR_RUN_KEY_MISMATCH = 33
} kestravon_status;

/* What a call of kestravon_protect_*, kestravon_unprotect_*, kestravon_rekey_* or kestravon_recover did
   to the file, also when it failed. */
typedef enum kestravon_file_state {
    /* The call wrote nothing. */
    KESTRAVON_FILE_UNCHANGED = 0,
    /* The file is protected: its whole head enciphered. */
    KESTRAVON_FILE_PROTECTED = 1,
    /* The file is plain. */
    KESTRAVON_FILE_PLAIN = 2,
    /* The head may be half written: the journal beside the file lets the next call (kestravon_recover)
       put it back or complete it. */
    KESTRAVON_FILE_INTERRUPTED = 3,
    /* Of a re-keying (a call of kestravon_rekey_*, or an interrupted one that a call settled): the file is
       protected, with the key it had before the re-keying, exactly as it was then. */
    KESTRAVON_FILE_PROTECTED_WITH_OLD_KEY = 4,
    /* Of a re-keying: the file is protected with the re-keying's new key, its whole head written. */
    KESTRAVON_FILE_PROTECTED_WITH_NEW_KEY = 5
} kestravon_file_state;

/* Why a journal (KESTRAVON_ERROR_JOURNAL_UNUSABLE) or a run marker (KESTRAVON_ERROR_MARKER_UNUSABLE) was
   not used. */
typedef enum kestravon_journal_problem {
    KESTRAVON_JOURNAL_NO_PROBLEM = 0,
    /* It fails its own checks. */
    KESTRAVON_JOURNAL_DAMAGED = 1,
    /* A journal written by an earlier version, which does not name its file. */
    KESTRAVON_JOURNAL_EARLIER_VERSION = 2,
    /* A folder, a device, a FIFO ... */
    KESTRAVON_JOURNAL_NOT_ORDINARY_FILE = 3,
    /* A symbolic link, never followed. */
    KESTRAVON_JOURNAL_SYMBOLIC_LINK = 4,
    /* Owned by neither the database's owner nor the running user. */
    KESTRAVON_JOURNAL_FOREIGN_OWNER = 5,
    /* Written for another file: the database was replaced since, or it was copied from elsewhere. */
    KESTRAVON_JOURNAL_OTHER_FILE = 6,
    /* The database's length is not one the interrupted command can have left. */
    KESTRAVON_JOURNAL_DOES_NOT_FIT = 7,
    /* A part of the head is neither the original nor the new one: the database was changed since. */
    KESTRAVON_JOURNAL_HEAD_CHANGED = 8
} kestravon_journal_problem;

typedef enum kestravon_language { KESTRAVON_LANGUAGE_ENGLISH = 0, KESTRAVON_LANGUAGE_RUSSIAN = 1 } kestravon_language;

/* The library's version, "major.minor.patch", as it was built (the header's macros tell the version
   a program was compiled with). */
KESTRAVON_API const char* kestravon_version(void) KESTRAVON_NOTHROW;

/* A short description of a status, NUL-terminated UTF-8 text that lives as long as the program. An
   unknown status or language gives a text that says so. */
KESTRAVON_API const char* kestravon_status_text(kestravon_status status, kestravon_language language) KESTRAVON_NOTHROW;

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
                                                         size_t* key_length, size_t* bad_position) KESTRAVON_NOTHROW;
KESTRAVON_API kestravon_status kestravon_derive_key_utf16(const unsigned short* key_text, size_t key_text_length,
                                                          unsigned char* key_bytes, size_t key_bytes_size,
                                                          size_t* key_length, size_t* bad_position) KESTRAVON_NOTHROW;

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
 * (KESTRAVON_ERROR_INPUT_INTERRUPTED: its head may be half written) or when a run keeps it plain
 * (KESTRAVON_ERROR_RUN_IN_PROGRESS, or KESTRAVON_ERROR_INTERRUPTED_RUN once the run was interrupted), and
 * the output when it is the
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

/* Protect and unprotect a database file in place, as Kestravon's own tools do: with the journal that
 * lets an interrupted call be settled (the next call on the file, or kestravon_recover, does so before
 * anything else), the refusal of a database that Access has open or another process holds locked, and
 * the tools' questions, which become statuses (KESTRAVON_QUESTION_...) that a flag answers.
 *
 * kestravon_unprotect_* begins a run: it leaves a run marker beside the database
 * (<database>.kestravon-run) and keeps this program in it until kestravon_protect_* on the same database
 * leaves it. Several applications may be in one run at once (users who share a back-end database): the
 * first one's kestravon_unprotect_* unprotects the database, a later one's joins the run when its key is
 * the run's and leaves the plain file as it is (KESTRAVON_OK; a key that is not the run's is
 * KESTRAVON_ERROR_RUN_KEY_MISMATCH), and only the last one's kestravon_protect_* protects it again; the
 * others' say KESTRAVON_OTHERS_STILL_IN. Meanwhile every other command refuses the database
 * (KESTRAVON_ERROR_RUN_IN_PROGRESS). If every program in the run ends before it leaves, the marker tells
 * every later command that the database lies plain (KESTRAVON_ERROR_INTERRUPTED_RUN), until a call given
 * the key protects it again: kestravon_protect_*, or kestravon_unprotect_*, which then unprotects it
 * anew. An application unprotects at its start and protects at its end; docs/key-derivation.md shows the
 * pattern, with what to do for each status. The program's own locks on the database are its own: the
 * library holds none on the database between the calls (a program's presence in the run is a lock on a
 * part of the marker, which the system lets go when the program ends, however it ends). Call them while
 * the database is closed in this program: on POSIX systems, the library's closing of its own descriptor
 * of the file drops every record lock that this program holds on it.
 *
 * database_path: NUL-terminated UTF-8. flags: 0 or KESTRAVON_ACCEPT_... flags; any other bit is an
 * invalid argument. file_state (may be null) receives what became of the file, journal_problem (may be
 * null) why a journal or marker was not used; bad_position and system_error as for
 * kestravon_decipher_file_*. */
KESTRAVON_API kestravon_status kestravon_protect_utf8(const char* database_path, unsigned flags, const char* key_text,
                                                      size_t key_text_length, kestravon_file_state* file_state,
                                                      kestravon_journal_problem* journal_problem, size_t* bad_position,
                                                      int* system_error) KESTRAVON_NOTHROW;
KESTRAVON_API kestravon_status kestravon_protect_utf16(const char* database_path, unsigned flags,
                                                       const unsigned short* key_text, size_t key_text_length,
                                                       kestravon_file_state* file_state,
                                                       kestravon_journal_problem* journal_problem, size_t* bad_position,
                                                       int* system_error) KESTRAVON_NOTHROW;
KESTRAVON_API kestravon_status kestravon_unprotect_utf8(const char* database_path, unsigned flags, const char* key_text,
                                                        size_t key_text_length, kestravon_file_state* file_state,
                                                        kestravon_journal_problem* journal_problem,
                                                        size_t* bad_position, int* system_error) KESTRAVON_NOTHROW;
KESTRAVON_API kestravon_status kestravon_unprotect_utf16(const char* database_path, unsigned flags,
                                                         const unsigned short* key_text, size_t key_text_length,
                                                         kestravon_file_state* file_state,
                                                         kestravon_journal_problem* journal_problem,
                                                         size_t* bad_position, int* system_error) KESTRAVON_NOTHROW;

/* Changes the key of a protected database file in place, as kestravon-cli rekey does: the head protected
 * with the old key text becomes the head protected with the new one in one journaled step, with the same
 * locks, refusals and settling of an interrupted command first as kestravon_protect_*; call it, as that,
 * while the database is closed in this program. The plain head is formed in no file and in no buffer of
 * the caller: the journal holds the head as it was and the digests of the new one, so an interruption at
 * any moment leaves the file, once settled (by the next call on it, or kestravon_recover), protected with
 * the old key or with the new key, byte for byte, and *file_state of the settling call says which
 * (KESTRAVON_FILE_PROTECTED_WITH_OLD_KEY or _WITH_NEW_KEY).
 *
 * Before anything is touched, both key texts must give a key, the new one must not be weak
 * (KESTRAVON_ERROR_WEAK_NEW_KEY) and must not be the old one (KESTRAVON_ERROR_SAME_KEY), as for
 * kestravon_rekey_head_*. Then the file must be at least as long as the head (KESTRAVON_ERROR_INPUT_TOO_SHORT:
 * it was never protected) and the old key must turn its head into the start of a plain Access database;
 * else the call asks KESTRAVON_QUESTION_UNUSUAL_RESULT (most likely the wrong old key), or
 * KESTRAVON_QUESTION_PLAIN_FILE when the file is plain already, and the flag of the same name answers it.
 * A database that a run keeps plain is refused (KESTRAVON_ERROR_RUN_IN_PROGRESS, this program's own run
 * included; KESTRAVON_ERROR_INTERRUPTED_RUN once the run was interrupted): protect it first.
 *
 * On success *file_state is KESTRAVON_FILE_PROTECTED_WITH_NEW_KEY. flags: 0, KESTRAVON_ACCEPT_PLAIN_FILE,
 * KESTRAVON_ACCEPT_UNUSUAL_RESULT (the other KESTRAVON_ACCEPT_... flags are allowed and answer nothing
 * here); any other bit is an invalid argument. bad_position and bad_key as for kestravon_rekey_head_*;
 * file_state, journal_problem and system_error as for kestravon_protect_*. */
KESTRAVON_API kestravon_status kestravon_rekey_utf8(const char* database_path, unsigned flags, const char* old_key_text,
                                                    size_t old_key_text_length, const char* new_key_text,
                                                    size_t new_key_text_length, kestravon_file_state* file_state,
                                                    kestravon_journal_problem* journal_problem, size_t* bad_position,
                                                    int* bad_key, int* system_error) KESTRAVON_NOTHROW;
KESTRAVON_API kestravon_status kestravon_rekey_utf16(const char* database_path, unsigned flags,
                                                     const unsigned short* old_key_text, size_t old_key_text_length,
                                                     const unsigned short* new_key_text, size_t new_key_text_length,
                                                     kestravon_file_state* file_state,
                                                     kestravon_journal_problem* journal_problem, size_t* bad_position,
                                                     int* bad_key, int* system_error) KESTRAVON_NOTHROW;

/* Settles what an interrupted protect, unprotect or rekey left beside the database (its journal), as
 * kestravon-cli recover does: KESTRAVON_OK with *file_state KESTRAVON_FILE_UNCHANGED when there was
 * nothing to settle, else the state it left. A database that an interrupted run left plain is refused
 * with KESTRAVON_ERROR_INTERRUPTED_RUN, since only a call given the key settles that. */
KESTRAVON_API kestravon_status kestravon_recover(const char* database_path, kestravon_file_state* file_state,
                                                 kestravon_journal_problem* journal_problem,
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
#define KESTRAVON_VB_API KESTRAVON_API long __stdcall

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
/* kestravon_protect_utf16 and kestravon_unprotect_utf16 with a UTF-16 path; *file_state and
 *journal_problem as there. */
KESTRAVON_VB_API KestravonProtect(const wchar_t* database_path, long flags, const wchar_t* key_text,
                                  long key_text_length, long* file_state, long* journal_problem, long* bad_position,
                                  long* system_error) KESTRAVON_NOTHROW;
KESTRAVON_VB_API KestravonUnprotect(const wchar_t* database_path, long flags, const wchar_t* key_text,
                                    long key_text_length, long* file_state, long* journal_problem, long* bad_position,
                                    long* system_error) KESTRAVON_NOTHROW;
/* kestravon_rekey_utf16 with a UTF-16 path; *bad_key as for KestravonRekeyHead, the others as for
   KestravonProtect. */
KESTRAVON_VB_API KestravonRekey(const wchar_t* database_path, long flags, const wchar_t* old_key_text,
                                long old_key_text_length, const wchar_t* new_key_text, long new_key_text_length,
                                long* file_state, long* journal_problem, long* bad_position, long* bad_key,
                                long* system_error) KESTRAVON_NOTHROW;
/* kestravon_recover with a UTF-16 path. */
KESTRAVON_VB_API KestravonRecover(const wchar_t* database_path, long* file_state, long* journal_problem,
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
