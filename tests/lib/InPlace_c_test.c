/* Protecting, unprotecting and re-keying a database in place through the C interface, as an application
   does at its start and end and when the user changes the key: every status, every flag, what each call
   says became of the file, and the marker that an unprotected database keeps beside it until it is
   protected again, also after the application ended. */
#define _GNU_SOURCE /* F_OFD_SETLK */
#include <errno.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#ifdef _WIN32
#include <windows.h>
#include <direct.h>
#include <process.h>
#define getcwd _getcwd
#define chdir _chdir
#else
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

#include "CCheck.h"
#include "CTestFiles.h"
#include "CTests.h"
#include "kestravon.h"

enum { kKeyUnits = 256, kKeyTextLength = 4 * kKeyUnits, kApplicationWriteAt = 300 };

typedef struct in_place_fixture {
    scratch_folder folder;
    char path[512];
    char marker[600];
    char strong_key[kKeyTextLength + 1];
    char other_key[kKeyTextLength + 1];
    char weak_key[kKeyTextLength + 1];
    unsigned char* plain;
    unsigned char* protected_bytes;
    size_t size;
} in_place_fixture;

/* A key whose units all have a byte of their own (printable ASCII), as the key button's keys do. */
static void make_strong_key(char* text, unsigned long seed) {
    size_t i;
    for (i = 0; i < kKeyUnits; ++i) {
        seed = (seed * 1103515245UL + 12345UL) & 0x7FFFFFFFUL;
        sprintf(text + 4 * i, "%02X00", (unsigned)(0x21 + (seed >> 16) % 94));
    }
}

/* Units that code page 1251 has no byte for: a weak key. */
static void make_weak_key(char* text) {
    size_t i;
    for (i = 0; i < kKeyUnits; ++i) memcpy(text + 4 * i, "4241", 4);
    text[kKeyTextLength] = '\0';
}

static void protect_bytes(unsigned char* bytes, size_t size, const char* key) {
    CHECK_STATUS(kestravon_cipher_head_utf8(bytes, size < KESTRAVON_HEAD_SIZE ? size : KESTRAVON_HEAD_SIZE, 0, key,
                                            KESTRAVON_NUL_TERMINATED, NULL),
                 KESTRAVON_OK);
}

static int set_up(in_place_fixture* f, const test_paths* paths) {
    char fixture_path[512];
    memset(f, 0, sizeof *f);
    make_strong_key(f->strong_key, 7);
    make_strong_key(f->other_key, 11);
    make_weak_key(f->weak_key);
    snprintf(fixture_path, sizeof fixture_path, "%s/nwind.mdb", paths->data_folder);
    f->plain = read_whole_file(fixture_path, &f->size);
    if (!f->plain || !make_scratch_folder(&f->folder)) return 0;
    f->protected_bytes = malloc(f->size);
    if (!f->protected_bytes) return 0;
    memcpy(f->protected_bytes, f->plain, f->size);
    protect_bytes(f->protected_bytes, f->size, f->strong_key);
    snprintf(f->path, sizeof f->path, "%s", scratch_path(&f->folder, "db.mdb"));
    snprintf(f->marker, sizeof f->marker, "%s.kestravon-run", f->path);
    return write_whole_file(f->path, f->protected_bytes, f->size);
}

static void tear_down(in_place_fixture* f) {
    remove_scratch_folder(&f->folder);
    free(f->plain);
    free(f->protected_bytes);
}

static int exists(const char* path) {
    FILE* file = fopen(path, "rb");
    if (!file) return 0;
    fclose(file);
    return 1;
}

static kestravon_status protect_with(const in_place_fixture* f, unsigned flags, const char* key,
                                     kestravon_file_state* state) {
    return kestravon_protect_utf8(f->path, flags, key, KESTRAVON_NUL_TERMINATED, state, NULL, NULL, NULL);
}

static kestravon_status unprotect_with(const in_place_fixture* f, unsigned flags, const char* key,
                                       kestravon_file_state* state) {
    return kestravon_unprotect_utf8(f->path, flags, key, KESTRAVON_NUL_TERMINATED, state, NULL, NULL, NULL);
}

static kestravon_status rekey_with(const in_place_fixture* f, unsigned flags, const char* old_key, const char* new_key,
                                   kestravon_file_state* state) {
    return kestravon_rekey_utf8(f->path, flags, old_key, KESTRAVON_NUL_TERMINATED, new_key, KESTRAVON_NUL_TERMINATED,
                                state, NULL, NULL, NULL, NULL);
}

/* The key to which the questions' re-keying changes from the key given: one of the fixture's strong keys. */
static const char* new_key_after(const in_place_fixture* f, const char* key) {
    return key == f->strong_key ? f->other_key : f->strong_key;
}

static kestravon_status rekey_away_from(const in_place_fixture* f, unsigned flags, const char* key,
                                        kestravon_file_state* state) {
    return rekey_with(f, flags, key, new_key_after(f, key), state);
}

/* The file's head as re-keying it from one key to another gives it. */
static void rekey_bytes(unsigned char* bytes, const char* old_key, const char* new_key) {
    CHECK_STATUS(kestravon_rekey_head_utf8(bytes, KESTRAVON_HEAD_SIZE, 0, old_key, KESTRAVON_NUL_TERMINATED, new_key,
                                           KESTRAVON_NUL_TERMINATED, NULL, NULL),
                 KESTRAVON_OK);
}

/* What an application does while the database is plain: it writes a page in the head. */
static void write_as_the_application(const char* path, unsigned char* expected) {
    static const char kText[] = "written by the application";
    FILE* file = fopen(path, "r+b");
    CHECK(file != NULL);
    if (!file) return;
    CHECK(fseek(file, kApplicationWriteAt, SEEK_SET) == 0);
    CHECK(fwrite(kText, 1, sizeof kText - 1, file) == sizeof kText - 1);
    CHECK(fclose(file) == 0);
    if (expected) memcpy(expected + kApplicationWriteAt, kText, sizeof kText - 1);
}

static void check_start_and_end(in_place_fixture* f) {
    kestravon_file_state state = KESTRAVON_FILE_INTERRUPTED;
    unsigned char* expected = malloc(f->size);
    char copy[512];
    CHECK(expected != NULL);
    if (!expected) return;
    memcpy(expected, f->plain, f->size);
    snprintf(copy, sizeof copy, "%s", scratch_path(&f->folder, "copy.mdb"));

    c_check_case("unprotect at the application's start");
    CHECK_STATUS(unprotect_with(f, 0, f->strong_key, &state), KESTRAVON_OK);
    CHECK(state == KESTRAVON_FILE_PLAIN);
    CHECK(files_equal(f->path, f->plain, f->size));
    CHECK(exists(f->marker));

    c_check_case("while the application works with the plain database");
    CHECK_STATUS(unprotect_with(f, 0, f->strong_key, &state), KESTRAVON_ERROR_RUN_IN_PROGRESS);
    CHECK(state == KESTRAVON_FILE_UNCHANGED);
    CHECK_STATUS(kestravon_recover(f->path, &state, NULL, NULL), KESTRAVON_ERROR_RUN_IN_PROGRESS);
    CHECK_STATUS(kestravon_decipher_file_utf8(f->path, copy, 0, f->strong_key, KESTRAVON_NUL_TERMINATED, NULL, NULL),
                 KESTRAVON_ERROR_RUN_IN_PROGRESS);
    CHECK_STATUS(rekey_with(f, KESTRAVON_ACCEPT_PLAIN_FILE, f->strong_key, f->other_key, &state),
                 KESTRAVON_ERROR_RUN_IN_PROGRESS);
    CHECK(state == KESTRAVON_FILE_UNCHANGED);
    CHECK(files_equal(f->path, f->plain, f->size));
    write_as_the_application(f->path, expected);

    c_check_case("protect at the application's end");
    CHECK_STATUS(protect_with(f, 0, f->strong_key, &state), KESTRAVON_OK);
    CHECK(state == KESTRAVON_FILE_PROTECTED);
    protect_bytes(expected, f->size, f->strong_key);
    CHECK(files_equal(f->path, expected, f->size));
    CHECK(!exists(f->marker));
    CHECK(scratch_entries(&f->folder) == 1);
    CHECK_STATUS(kestravon_recover(f->path, &state, NULL, NULL), KESTRAVON_OK);
    CHECK(state == KESTRAVON_FILE_UNCHANGED);
    CHECK(write_whole_file(f->path, f->protected_bytes, f->size));
    free(expected);
}

/* The application may name the database otherwise at its end, and may have changed its current folder. */
static void check_other_names(in_place_fixture* f) {
    char here[512];
    c_check_case("unprotected by a relative name, protected by the full one from another folder");
    CHECK(getcwd(here, sizeof here) != NULL && chdir(f->folder.path) == 0);
    CHECK_STATUS(kestravon_unprotect_utf8("db.mdb", 0, f->strong_key, KESTRAVON_NUL_TERMINATED, NULL, NULL, NULL, NULL),
                 KESTRAVON_OK);
    CHECK(chdir(here) == 0);
    CHECK(files_equal(f->path, f->plain, f->size));
    CHECK_STATUS(protect_with(f, 0, f->strong_key, NULL), KESTRAVON_OK);
    CHECK(files_equal(f->path, f->protected_bytes, f->size));
    CHECK(!exists(f->marker));
}

typedef enum in_place_command { kProtect, kUnprotect, kRekey } in_place_command;

typedef struct question_case {
    const char* what;
    in_place_command command;
    const unsigned char* content;
    size_t size;
    const char* key;
    kestravon_status question;
    unsigned answer;
} question_case;

/* Each question refuses with nothing written, and its flag alone answers it. */
static void check_questions(in_place_fixture* f) {
    size_t i;
    unsigned char* rekeyed = malloc(f->size);
    const question_case cases[] = {
        {"protecting a file that looks protected", kProtect, f->protected_bytes, f->size, f->strong_key,
         KESTRAVON_QUESTION_UNUSUAL_FILE, KESTRAVON_ACCEPT_UNUSUAL_FILE},
        {"protecting a short file", kProtect, f->plain, 1000, f->strong_key, KESTRAVON_QUESTION_SHORT_FILE,
         KESTRAVON_ACCEPT_SHORT_FILE},
        {"protecting with a weak key", kProtect, f->plain, f->size, f->weak_key, KESTRAVON_QUESTION_WEAK_KEY,
         KESTRAVON_ACCEPT_WEAK_KEY},
        {"unprotecting a plain file", kUnprotect, f->plain, f->size, f->strong_key, KESTRAVON_QUESTION_PLAIN_FILE,
         KESTRAVON_ACCEPT_PLAIN_FILE},
        {"unprotecting with another key", kUnprotect, f->protected_bytes, f->size, f->other_key,
         KESTRAVON_QUESTION_UNUSUAL_RESULT, KESTRAVON_ACCEPT_UNUSUAL_RESULT},
        {"re-keying a plain file", kRekey, f->plain, f->size, f->strong_key, KESTRAVON_QUESTION_PLAIN_FILE,
         KESTRAVON_ACCEPT_PLAIN_FILE},
        {"re-keying with an old key other than the file's", kRekey, f->protected_bytes, f->size, f->other_key,
         KESTRAVON_QUESTION_UNUSUAL_RESULT, KESTRAVON_ACCEPT_UNUSUAL_RESULT},
    };
    CHECK(rekeyed != NULL);
    if (!rekeyed) return;
    for (i = 0; i < sizeof cases / sizeof cases[0]; ++i) {
        const question_case* c = &cases[i];
        kestravon_file_state state = KESTRAVON_FILE_INTERRUPTED;
        const unsigned every_other = KESTRAVON_ACCEPT_UNUSUAL_FILE | KESTRAVON_ACCEPT_SHORT_FILE |
                                     KESTRAVON_ACCEPT_WEAK_KEY | KESTRAVON_ACCEPT_PLAIN_FILE |
                                     KESTRAVON_ACCEPT_UNUSUAL_RESULT | KESTRAVON_ACCEPT_UNCONFIRMED_KEY;
        kestravon_status (*const calls[])(const in_place_fixture*, unsigned, const char*, kestravon_file_state*) = {
            protect_with, unprotect_with, rekey_away_from};
        const kestravon_file_state answered[] = {KESTRAVON_FILE_PROTECTED, KESTRAVON_FILE_PLAIN,
                                                 KESTRAVON_FILE_PROTECTED_WITH_NEW_KEY};
        c_check_case("%s", c->what);
        CHECK(write_whole_file(f->path, c->content, c->size));
        CHECK_STATUS(calls[c->command](f, 0, c->key, &state), c->question);
        CHECK(state == KESTRAVON_FILE_UNCHANGED);
        CHECK_STATUS(calls[c->command](f, every_other & ~c->answer, c->key, &state), c->question);
        CHECK(files_equal(f->path, c->content, c->size));
        CHECK(scratch_entries(&f->folder) == 1);
        CHECK_STATUS(calls[c->command](f, c->answer, c->key, &state), KESTRAVON_OK);
        CHECK(state == answered[c->command]);
        /* An unprotected file is protected again as the application would at its end, which gives it back. */
        if (c->command == kUnprotect) {
            CHECK_STATUS(protect_with(f, 0, c->key, &state), KESTRAVON_OK);
            CHECK(files_equal(f->path, c->content, c->size));
        }
        /* A re-keyed file is exactly its bytes re-keyed, whatever they were. */
        if (c->command == kRekey) {
            memcpy(rekeyed, c->content, c->size);
            rekey_bytes(rekeyed, c->key, new_key_after(f, c->key));
            CHECK(files_equal(f->path, rekeyed, c->size));
        }
        CHECK(!exists(f->marker));
        CHECK(scratch_entries(&f->folder) == 1);
    }
    free(rekeyed);

    c_check_case("protecting with a key other than the one that unprotected the file");
    CHECK(write_whole_file(f->path, f->protected_bytes, f->size));
    CHECK_STATUS(unprotect_with(f, 0, f->strong_key, NULL), KESTRAVON_OK);
    CHECK_STATUS(protect_with(f, 0, f->other_key, NULL), KESTRAVON_QUESTION_UNCONFIRMED_KEY);
    CHECK(files_equal(f->path, f->plain, f->size));
    CHECK(exists(f->marker));
    CHECK_STATUS(protect_with(f, 0, f->strong_key, NULL), KESTRAVON_OK);
    CHECK(files_equal(f->path, f->protected_bytes, f->size));

    c_check_case("flags that answer no question");
    CHECK_STATUS(protect_with(f, KESTRAVON_OVERWRITE, f->strong_key, NULL), KESTRAVON_ERROR_INVALID_ARGUMENT);
    CHECK_STATUS(unprotect_with(f, 128u, f->strong_key, NULL), KESTRAVON_ERROR_INVALID_ARGUMENT);
    CHECK(files_equal(f->path, f->protected_bytes, f->size));
}

/* The marker of a run that its application left unprotected when it ended. */
static void leave_unprotected_by_another_program(const in_place_fixture* f, const test_paths* paths) {
#ifdef _WIN32
    CHECK(_spawnl(_P_WAIT, paths->program, paths->program, "leave-unprotected", f->path, f->strong_key, NULL) == 0);
#else
    const pid_t child = fork();
    int status = -1;
    (void)paths;
    if (child == 0) _exit(leave_unprotected(f->path, f->strong_key));
    CHECK(child > 0 && waitpid(child, &status, 0) == child && WIFEXITED(status) && WEXITSTATUS(status) == 0);
#endif
}

int leave_unprotected(const char* path, const char* key_text) {
    if (kestravon_unprotect_utf8(path, 0, key_text, KESTRAVON_NUL_TERMINATED, NULL, NULL, NULL, NULL) != KESTRAVON_OK) {
        return 1;
    }
    write_as_the_application(path, NULL);
    return c_check_failures() == 0 ? 0 : 1;
}

static void check_interrupted_run(in_place_fixture* f, const test_paths* paths) {
    kestravon_file_state state = KESTRAVON_FILE_INTERRUPTED;
    char copy[512];
    unsigned char* expected = malloc(f->size);
    CHECK(expected != NULL);
    if (!expected) return;
    memcpy(expected, f->plain, f->size);
    snprintf(copy, sizeof copy, "%s", scratch_path(&f->folder, "copy.mdb"));

    c_check_case("after an application that ended without protecting the database");
    CHECK(write_whole_file(f->path, f->protected_bytes, f->size));
    leave_unprotected_by_another_program(f, paths);
    memcpy(expected + kApplicationWriteAt, "written by the application", 26);
    CHECK(files_equal(f->path, expected, f->size));
    CHECK(exists(f->marker));
    CHECK_STATUS(kestravon_recover(f->path, &state, NULL, NULL), KESTRAVON_ERROR_INTERRUPTED_RUN);
    CHECK(state == KESTRAVON_FILE_UNCHANGED);
    CHECK_STATUS(kestravon_decipher_file_utf8(f->path, copy, 0, f->strong_key, KESTRAVON_NUL_TERMINATED, NULL, NULL),
                 KESTRAVON_ERROR_INTERRUPTED_RUN);
    CHECK_STATUS(rekey_with(f, KESTRAVON_ACCEPT_PLAIN_FILE, f->strong_key, f->other_key, &state),
                 KESTRAVON_ERROR_INTERRUPTED_RUN);
    CHECK(state == KESTRAVON_FILE_UNCHANGED);
    CHECK(files_equal(f->path, expected, f->size));

    c_check_case("the next start protects it again first, then unprotects it");
    CHECK_STATUS(unprotect_with(f, 0, f->strong_key, &state), KESTRAVON_OK);
    CHECK(state == KESTRAVON_FILE_PLAIN);
    CHECK(files_equal(f->path, expected, f->size));
    CHECK_STATUS(protect_with(f, 0, f->strong_key, &state), KESTRAVON_OK);
    CHECK(state == KESTRAVON_FILE_PROTECTED);
    protect_bytes(expected, f->size, f->strong_key);
    CHECK(files_equal(f->path, expected, f->size));
    CHECK(!exists(f->marker));

    c_check_case("or a protect settles it");
    CHECK(write_whole_file(f->path, f->protected_bytes, f->size));
    leave_unprotected_by_another_program(f, paths);
    CHECK_STATUS(protect_with(f, 0, f->strong_key, &state), KESTRAVON_OK);
    CHECK(state == KESTRAVON_FILE_PROTECTED);
    CHECK(files_equal(f->path, expected, f->size));
    CHECK(!exists(f->marker));
    CHECK(write_whole_file(f->path, f->protected_bytes, f->size));
    free(expected);
}

static void check_refusal(const in_place_fixture* f, kestravon_status status, kestravon_journal_problem problem) {
    kestravon_file_state state = KESTRAVON_FILE_INTERRUPTED;
    kestravon_journal_problem said = KESTRAVON_JOURNAL_NO_PROBLEM;
    CHECK_STATUS(kestravon_protect_utf8(f->path, 0, f->strong_key, KESTRAVON_NUL_TERMINATED, &state, &said, NULL, NULL),
                 status);
    CHECK(state == KESTRAVON_FILE_UNCHANGED && said == problem);
    said = KESTRAVON_JOURNAL_NO_PROBLEM;
    CHECK_STATUS(
        kestravon_unprotect_utf8(f->path, 0, f->strong_key, KESTRAVON_NUL_TERMINATED, &state, &said, NULL, NULL),
        status);
    CHECK(said == problem);
    said = KESTRAVON_JOURNAL_NO_PROBLEM;
    state = KESTRAVON_FILE_INTERRUPTED;
    CHECK_STATUS(kestravon_rekey_utf8(f->path, 0, f->strong_key, KESTRAVON_NUL_TERMINATED, f->other_key,
                                      KESTRAVON_NUL_TERMINATED, &state, &said, NULL, NULL, NULL),
                 status);
    CHECK(state == KESTRAVON_FILE_UNCHANGED && said == problem);
    CHECK_STATUS(kestravon_recover(f->path, &state, &said, NULL), status);
    CHECK(files_equal(f->path, f->protected_bytes, f->size));
}

static void check_refusals(in_place_fixture* f) {
    char beside[600];
    size_t bad_position = 0;
    int system_error = 0;
    kestravon_file_state state = KESTRAVON_FILE_INTERRUPTED;

    c_check_case("Access has the database open");
    CHECK(write_whole_file(scratch_path(&f->folder, "db.ldb"), (const unsigned char*)"", 0));
    check_refusal(f, KESTRAVON_ERROR_DATABASE_OPEN, KESTRAVON_JOURNAL_NO_PROBLEM);
    CHECK(remove_file(scratch_path(&f->folder, "db.ldb")));

    c_check_case("another process holds a lock on it");
    {
#ifdef _WIN32
        OVERLAPPED whole;
        const HANDLE handle = CreateFileA(f->path, GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                          NULL, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, NULL);
        memset(&whole, 0, sizeof whole);
        CHECK(handle != INVALID_HANDLE_VALUE && LockFileEx(handle, LOCKFILE_EXCLUSIVE_LOCK, 0, 100, 0, &whole));
        check_refusal(f, KESTRAVON_ERROR_DATABASE_LOCKED, KESTRAVON_JOURNAL_NO_PROBLEM);
        CloseHandle(handle);
#else
        /* An open file description lock, which unlike a record lock of the process does not go when the
           library closes its own descriptor of the file, and which the library's lock meets. */
        struct flock range;
        const int descriptor = open(f->path, O_RDWR);
        memset(&range, 0, sizeof range);
        range.l_type = F_WRLCK;
        range.l_whence = SEEK_SET;
        range.l_start = 1000;
        range.l_len = 10;
        CHECK(descriptor >= 0 && fcntl(descriptor, F_OFD_SETLK, &range) == 0);
        check_refusal(f, KESTRAVON_ERROR_DATABASE_LOCKED, KESTRAVON_JOURNAL_NO_PROBLEM);
        close(descriptor);
#endif
    }

    c_check_case("a journal or a marker that cannot be used");
    snprintf(beside, sizeof beside, "%s.kestravon-journal", f->path);
    CHECK(write_whole_file(beside, (const unsigned char*)"damaged", 7));
    check_refusal(f, KESTRAVON_ERROR_JOURNAL_UNUSABLE, KESTRAVON_JOURNAL_DAMAGED);
    CHECK(remove_file(beside));
    CHECK(make_folder(beside));
    check_refusal(f, KESTRAVON_ERROR_JOURNAL_UNUSABLE, KESTRAVON_JOURNAL_NOT_ORDINARY_FILE);
    CHECK(remove_folder(beside));
    CHECK(write_whole_file(f->marker, (const unsigned char*)"damaged", 7));
    check_refusal(f, KESTRAVON_ERROR_MARKER_UNUSABLE, KESTRAVON_JOURNAL_DAMAGED);
    CHECK(remove_file(f->marker));

    c_check_case("paths, flags and key texts");
    CHECK_STATUS(kestravon_protect_utf8(scratch_path(&f->folder, "missing.mdb"), 0, f->strong_key,
                                        KESTRAVON_NUL_TERMINATED, NULL, NULL, NULL, NULL),
                 KESTRAVON_ERROR_INPUT_MISSING);
    CHECK_STATUS(kestravon_unprotect_utf8(NULL, 0, f->strong_key, KESTRAVON_NUL_TERMINATED, NULL, NULL, NULL, NULL),
                 KESTRAVON_ERROR_INVALID_ARGUMENT);
    CHECK_STATUS(kestravon_recover("", NULL, NULL, NULL), KESTRAVON_ERROR_INVALID_ARGUMENT);
    CHECK_STATUS(kestravon_protect_utf8(f->path, 0, "12", 2, NULL, NULL, NULL, NULL), KESTRAVON_ERROR_KEY_EMPTY);
    CHECK_STATUS(kestravon_unprotect_utf8(f->path, 0, "0123 567", 8, NULL, NULL, &bad_position, NULL),
                 KESTRAVON_ERROR_KEY_TEXT_NOT_HEX);
    CHECK(bad_position == 5);
    CHECK_STATUS(kestravon_protect_utf8(f->path, 0, "41\xC3(", 4, NULL, NULL, &bad_position, NULL),
                 KESTRAVON_ERROR_KEY_TEXT_ENCODING);
    CHECK(bad_position == 3);
    CHECK(files_equal(f->path, f->protected_bytes, f->size));

    c_check_case("a file that nobody may write");
#ifdef _WIN32
    CHECK(SetFileAttributesA(f->path, FILE_ATTRIBUTE_READONLY));
#else
    CHECK(chmod(f->path, 0444) == 0);
#endif
    CHECK_STATUS(
        kestravon_unprotect_utf8(f->path, 0, f->strong_key, KESTRAVON_NUL_TERMINATED, NULL, NULL, NULL, &system_error),
        KESTRAVON_ERROR_IO);
    CHECK(system_error == EACCES);
    system_error = 0;
    CHECK_STATUS(kestravon_rekey_utf8(f->path, 0, f->strong_key, KESTRAVON_NUL_TERMINATED, f->other_key,
                                      KESTRAVON_NUL_TERMINATED, &state, NULL, NULL, NULL, &system_error),
                 KESTRAVON_ERROR_IO);
    CHECK(system_error == EACCES && state == KESTRAVON_FILE_UNCHANGED);
#ifdef _WIN32
    CHECK(SetFileAttributesA(f->path, FILE_ATTRIBUTE_NORMAL));
#else
    CHECK(chmod(f->path, 0644) == 0);
#endif
    CHECK(files_equal(f->path, f->protected_bytes, f->size));
    CHECK(scratch_entries(&f->folder) == 1);
}

static void check_status_texts(void) {
    int status;
    c_check_case("every status of the in-place calls has its texts");
    for (status = KESTRAVON_QUESTION_UNUSUAL_FILE; status <= KESTRAVON_ERROR_INTERRUPTED_RUN; ++status) {
        const char* english = kestravon_status_text((kestravon_status)status, KESTRAVON_LANGUAGE_ENGLISH);
        const char* russian = kestravon_status_text((kestravon_status)status, KESTRAVON_LANGUAGE_RUSSIAN);
        CHECK(strcmp(english, "unknown status") != 0 && strcmp(russian, "неизвестный код результата") != 0);
        CHECK(strcmp(english, kestravon_status_text((kestravon_status)(status - 1), KESTRAVON_LANGUAGE_ENGLISH)) != 0);
        CHECK(strcmp(russian, kestravon_status_text((kestravon_status)(status - 1), KESTRAVON_LANGUAGE_RUSSIAN)) != 0);
    }
    CHECK(strcmp(kestravon_status_text((kestravon_status)(KESTRAVON_ERROR_INTERRUPTED_RUN + 1),
                                       KESTRAVON_LANGUAGE_ENGLISH),
                 "unknown status") == 0);
}

static const unsigned short* units_of(const char* text, unsigned short* units) {
    size_t i;
    for (i = 0; text[i] != '\0'; ++i) units[i] = (unsigned char)text[i];
    units[i] = 0;
    return units;
}

static void check_rekey_of_protected_file(in_place_fixture* f) {
    static unsigned short old_units[kKeyTextLength + 1], new_units[kKeyTextLength + 1];
    kestravon_file_state state = KESTRAVON_FILE_INTERRUPTED;
    kestravon_journal_problem problem = KESTRAVON_JOURNAL_DAMAGED;
    size_t bad_position = 99;
    int bad_key = 99, system_error = 99;
    unsigned char* expected = malloc(f->size);
    CHECK(expected != NULL);
    if (!expected) return;
    memcpy(expected, f->plain, f->size);
    protect_bytes(expected, f->size, f->other_key);

    c_check_case("re-keying a protected database gives exactly the database protected with the new key");
    CHECK(write_whole_file(f->path, f->protected_bytes, f->size));
    CHECK_STATUS(
        kestravon_rekey_utf8(f->path, 0, f->strong_key, KESTRAVON_NUL_TERMINATED, f->other_key,
                             KESTRAVON_NUL_TERMINATED, &state, &problem, &bad_position, &bad_key, &system_error),
        KESTRAVON_OK);
    CHECK(state == KESTRAVON_FILE_PROTECTED_WITH_NEW_KEY && problem == KESTRAVON_JOURNAL_NO_PROBLEM);
    CHECK(bad_position == 0 && bad_key == 0 && system_error == 0);
    CHECK(files_equal(f->path, expected, f->size));
    CHECK(scratch_entries(&f->folder) == 1);

    c_check_case("the new key unprotects it, and the old one no longer does");
    CHECK_STATUS(unprotect_with(f, 0, f->strong_key, &state), KESTRAVON_QUESTION_UNUSUAL_RESULT);
    CHECK_STATUS(unprotect_with(f, 0, f->other_key, &state), KESTRAVON_OK);
    CHECK(files_equal(f->path, f->plain, f->size));
    CHECK_STATUS(protect_with(f, 0, f->other_key, &state), KESTRAVON_OK);

    c_check_case("re-keyed back with UTF-16 key texts");
    CHECK_STATUS(kestravon_rekey_utf16(f->path, 0, units_of(f->other_key, old_units), kKeyTextLength,
                                       units_of(f->strong_key, new_units), KESTRAVON_NUL_TERMINATED, &state, NULL, NULL,
                                       NULL, NULL),
                 KESTRAVON_OK);
    CHECK(state == KESTRAVON_FILE_PROTECTED_WITH_NEW_KEY);
    CHECK(files_equal(f->path, f->protected_bytes, f->size));
    CHECK(scratch_entries(&f->folder) == 1);
    free(expected);
}

typedef struct rekey_key_case {
    const char* what;
    const char* old_key;
    size_t old_length;
    const char* new_key;
    size_t new_length;
    kestravon_status status;
    int bad_key;
    size_t bad_position;
} rekey_key_case;

/* The key texts are judged before the database is even looked for: each refusal names its key text. */
static void check_rekey_key_refusals(in_place_fixture* f) {
    char lower_case[kKeyTextLength + 1];
    size_t i;
    const size_t all = KESTRAVON_NUL_TERMINATED;
    for (i = 0; i <= kKeyTextLength; ++i) {
        const char c = f->strong_key[i];
        lower_case[i] = (char)(c >= 'A' && c <= 'F' ? c - 'A' + 'a' : c);
    }
    {
        const rekey_key_case cases[] = {
            {"a weak new key", f->strong_key, all, f->weak_key, all, KESTRAVON_ERROR_WEAK_NEW_KEY, KESTRAVON_NEW_KEY,
             0},
            {"the old key again", f->strong_key, all, f->strong_key, all, KESTRAVON_ERROR_SAME_KEY, KESTRAVON_NEW_KEY,
             0},
            {"the old key in other letters", f->strong_key, all, lower_case, all, KESTRAVON_ERROR_SAME_KEY,
             KESTRAVON_NEW_KEY, 0},
            {"an old key text that is not hexadecimal", "0123 567", 8, f->other_key, all,
             KESTRAVON_ERROR_KEY_TEXT_NOT_HEX, KESTRAVON_OLD_KEY, 5},
            {"a new key text cut short", f->strong_key, all, "414141", 6, KESTRAVON_ERROR_KEY_TEXT_CUT_SHORT,
             KESTRAVON_NEW_KEY, 7},
            {"a new key text that is not UTF-8", f->strong_key, all, "41\xC3(", 4, KESTRAVON_ERROR_KEY_TEXT_ENCODING,
             KESTRAVON_NEW_KEY, 3},
            {"an old key text that gives no key", "12", 2, f->other_key, all, KESTRAVON_ERROR_KEY_EMPTY,
             KESTRAVON_OLD_KEY, 0},
            {"no new key text", f->strong_key, all, NULL, 0, KESTRAVON_ERROR_INVALID_ARGUMENT, KESTRAVON_NEW_KEY, 0},
        };
        const char* const databases[] = {f->path, scratch_path(&f->folder, "missing.mdb")};
        size_t d;
        CHECK(write_whole_file(f->path, f->protected_bytes, f->size));
        for (i = 0; i < sizeof cases / sizeof cases[0]; ++i) {
            const rekey_key_case* c = &cases[i];
            for (d = 0; d < sizeof databases / sizeof databases[0]; ++d) {
                kestravon_file_state state = KESTRAVON_FILE_INTERRUPTED;
                size_t bad_position = 99;
                int bad_key = 99;
                c_check_case("%s, %s", c->what, d == 0 ? "the database there" : "no database there");
                CHECK_STATUS(kestravon_rekey_utf8(databases[d], 0, c->old_key, c->old_length, c->new_key, c->new_length,
                                                  &state, NULL, &bad_position, &bad_key, NULL),
                             c->status);
                CHECK(state == KESTRAVON_FILE_UNCHANGED);
                CHECK(bad_key == c->bad_key && bad_position == c->bad_position);
            }
        }
        CHECK(files_equal(f->path, f->protected_bytes, f->size));
        CHECK(scratch_entries(&f->folder) == 1);
    }
}

static void check_rekey_refusals(in_place_fixture* f) {
    int bad_key = 99;
    kestravon_file_state state = KESTRAVON_FILE_INTERRUPTED;

    c_check_case("re-keying a file shorter than the head, which was never protected");
    CHECK(write_whole_file(f->path, f->plain, 1000));
    CHECK_STATUS(rekey_with(f, KESTRAVON_ACCEPT_PLAIN_FILE | KESTRAVON_ACCEPT_UNUSUAL_RESULT, f->strong_key,
                            f->other_key, &state),
                 KESTRAVON_ERROR_INPUT_TOO_SHORT);
    CHECK(state == KESTRAVON_FILE_UNCHANGED);
    CHECK(files_equal(f->path, f->plain, 1000));

    c_check_case("paths and flags");
    CHECK(write_whole_file(f->path, f->protected_bytes, f->size));
    CHECK_STATUS(
        kestravon_rekey_utf8(scratch_path(&f->folder, "missing.mdb"), 0, f->strong_key, KESTRAVON_NUL_TERMINATED,
                             f->other_key, KESTRAVON_NUL_TERMINATED, &state, NULL, NULL, &bad_key, NULL),
        KESTRAVON_ERROR_INPUT_MISSING);
    CHECK(state == KESTRAVON_FILE_UNCHANGED && bad_key == 0);
    CHECK_STATUS(kestravon_rekey_utf8(NULL, 0, f->strong_key, KESTRAVON_NUL_TERMINATED, f->other_key,
                                      KESTRAVON_NUL_TERMINATED, NULL, NULL, NULL, NULL, NULL),
                 KESTRAVON_ERROR_INVALID_ARGUMENT);
    CHECK_STATUS(kestravon_rekey_utf16("", 0, utf16_of_ascii("414141", 6), 6, NULL, 0, NULL, NULL, NULL, NULL, NULL),
                 KESTRAVON_ERROR_INVALID_ARGUMENT);
    CHECK_STATUS(rekey_with(f, KESTRAVON_OVERWRITE, f->strong_key, f->other_key, NULL),
                 KESTRAVON_ERROR_INVALID_ARGUMENT);
    CHECK_STATUS(rekey_with(f, 128u, f->strong_key, f->other_key, NULL), KESTRAVON_ERROR_INVALID_ARGUMENT);
    CHECK(files_equal(f->path, f->protected_bytes, f->size));
    CHECK(scratch_entries(&f->folder) == 1);
}

void test_rekey_in_place(const test_paths* paths) {
    in_place_fixture fixture;
    c_check_case("set-up");
    CHECK(set_up(&fixture, paths));
    check_rekey_of_protected_file(&fixture);
    check_rekey_key_refusals(&fixture);
    check_rekey_refusals(&fixture);
    tear_down(&fixture);
}

void test_in_place(const test_paths* paths) {
    in_place_fixture fixture;
    c_check_case("set-up");
    CHECK(set_up(&fixture, paths));
    check_start_and_end(&fixture);
    check_other_names(&fixture);
    check_questions(&fixture);
    check_interrupted_run(&fixture, paths);
    check_refusals(&fixture);
    check_status_texts();
    tear_down(&fixture);
}
