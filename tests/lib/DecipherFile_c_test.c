/* Reading a protected file through the C interface: a fixture protected with the library's head
   transform comes back byte for byte, and every refusal leaves the files as they were. */
#define _POSIX_C_SOURCE 200809L
#include <errno.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#ifndef _WIN32
#include <unistd.h>
#endif

#include "CCheck.h"
#include "CTestFiles.h"
#include "CTests.h"
#include "kestravon.h"

enum { kKeyTextLength = 1024 };

/* One database in two forms: its original bytes and the protected ones, both of the given size,
   with the protected form also on disk in the scratch folder. The two buffers belong to the
   fixture until tear_down frees them. */
typedef struct protected_fixture {
    scratch_folder folder;
    char key_text[kKeyTextLength + 1];
    unsigned char* plain;
    size_t size;
    unsigned char* protected_bytes;
    char protected_path[512];
} protected_fixture;

/* A key text as the key button makes it: 1,024 hexadecimal digits of varied bytes. */
static void make_key_text(char* text) {
    /* The fixed start value makes the same key text on every run, so a failure can be repeated. */
    unsigned long state = 20240611UL;
    size_t i;
    for (i = 0; i < kKeyTextLength; ++i) {
        /* The mask keeps 31 bits, which gives the same sequence whether unsigned long has 32 or 64
           bits. The digit is taken from bits 16 to 19, since the lowest bits of such a generator
           repeat after very few steps. */
        state = (state * 1103515245UL + 12345UL) & 0x7FFFFFFFUL;
        text[i] = "0123456789ABCDEF"[(state >> 16) & 0xF];
    }
    text[kKeyTextLength] = '\0';
}

/* Protects a copy of the database as the window does: its head through the head transform. */
static int set_up(protected_fixture* fixture, const test_paths* paths, const char* database, size_t length) {
    char path[512];
    size_t head_size;
    memset(fixture, 0, sizeof *fixture);
    make_key_text(fixture->key_text);
    snprintf(path, sizeof path, "%s/%s", paths->data_folder, database);
    fixture->plain = read_whole_file(path, &fixture->size);
    if (!fixture->plain || !make_scratch_folder(&fixture->folder)) return 0;
    if (length != 0 && length < fixture->size) fixture->size = length;
    fixture->protected_bytes = malloc(fixture->size);
    if (!fixture->protected_bytes) return 0;
    memcpy(fixture->protected_bytes, fixture->plain, fixture->size);
    head_size = fixture->size < KESTRAVON_HEAD_SIZE ? fixture->size : KESTRAVON_HEAD_SIZE;
    if (kestravon_cipher_head_utf8(fixture->protected_bytes, head_size, 0, fixture->key_text, KESTRAVON_NUL_TERMINATED,
                                   NULL) != KESTRAVON_OK) {
        return 0;
    }
    snprintf(fixture->protected_path, sizeof fixture->protected_path, "%s",
             scratch_path(&fixture->folder, "protected.mdb"));
    return write_whole_file(fixture->protected_path, fixture->protected_bytes, fixture->size);
}

static void tear_down(protected_fixture* fixture) {
    remove_scratch_folder(&fixture->folder);
    free(fixture->plain);
    free(fixture->protected_bytes);
}

/* Supplies the fixture's key text to each call, while the paths stay free so that a test can pass
   a missing, null or linked one. */
static kestravon_status decipher(const protected_fixture* fixture, const char* input, const char* output,
                                 unsigned flags, int* system_error) {
    return kestravon_decipher_file_utf8(input, output, flags, fixture->key_text, KESTRAVON_NUL_TERMINATED, NULL,
                                        system_error);
}

#ifndef _WIN32
static unsigned permissions_of(const char* path) {
    struct stat status;
    /* The mask drops the file type and keeps the mode bits. A file that cannot be examined gives
       0, which matches neither of the modes expected below. */
    return stat(path, &status) == 0 ? (unsigned)(status.st_mode & 07777) : 0u;
}
#endif

/* Needs at least KESTRAVON_HEAD_SIZE bytes in the fixture: the head is compared in full, and the
   length of the rest is an unsigned difference that would wrap for a shorter file. */
static void check_round_trip_of(const test_paths* paths, const char* database, size_t length) {
    protected_fixture fixture;
    char output[512];
    /* Starts at -1 so that the later comparison with 0 shows that the successful call set it. */
    int system_error = -1;
    c_check_case("%s, %zu bytes", database, length);
    CHECK(set_up(&fixture, paths, database, length));
    snprintf(output, sizeof output, "%s", scratch_path(&fixture.folder, "plain.mdb"));
    /* Protecting changed the head and nothing after it. */
    CHECK(memcmp(fixture.protected_bytes, fixture.plain, KESTRAVON_HEAD_SIZE) != 0);
    CHECK(memcmp(fixture.protected_bytes + KESTRAVON_HEAD_SIZE, fixture.plain + KESTRAVON_HEAD_SIZE,
                 fixture.size - KESTRAVON_HEAD_SIZE) == 0);

    CHECK_STATUS(decipher(&fixture, fixture.protected_path, output, 0, &system_error), KESTRAVON_OK);
    CHECK(system_error == 0);
    CHECK(files_equal(output, fixture.plain, fixture.size));
    CHECK(files_equal(fixture.protected_path, fixture.protected_bytes, fixture.size));
#ifndef _WIN32
    /* A newly created output is open to its owner only; the replacement test below expects an
       existing file's mode to be kept instead. */
    CHECK(permissions_of(output) == 0600);
#endif
    /* The two entries are the protected file and its plain copy; a leftover working file would
       make three. */
    CHECK(scratch_entries(&fixture.folder) == 2);
    tear_down(&fixture);
}

void test_fixture_round_trip(const test_paths* paths) {
    protected_fixture fixture;
    unsigned short units[kKeyTextLength];
    char output[512];
    size_t i;
    check_round_trip_of(paths, "nwind.mdb", 0);
    check_round_trip_of(paths, "nwind.mdb", KESTRAVON_HEAD_SIZE);
    check_round_trip_of(paths, "nwind.mdb", KESTRAVON_HEAD_SIZE + 1);

    c_check_case("UTF-16 key text, replacing an existing output");
    CHECK(set_up(&fixture, paths, "DateTestDatabase.mdb", 0));
    snprintf(output, sizeof output, "%s", scratch_path(&fixture.folder, "plain.mdb"));
    CHECK(write_whole_file(output, (const unsigned char*)"old", 3));
#ifndef _WIN32
    CHECK(chmod(output, 0640) == 0);
#endif
    for (i = 0; i < kKeyTextLength; ++i) units[i] = (unsigned char)fixture.key_text[i];
    CHECK_STATUS(kestravon_decipher_file_utf16(fixture.protected_path, output, KESTRAVON_OVERWRITE, units,
                                               kKeyTextLength, NULL, NULL),
                 KESTRAVON_OK);
    CHECK(files_equal(output, fixture.plain, fixture.size));
#ifndef _WIN32
    CHECK(permissions_of(output) == 0640);
#endif
    CHECK(scratch_entries(&fixture.folder) == 2);
    tear_down(&fixture);
}

/* A refused call leaves the input and an existing output as they were and no other file behind. */
static void check_refused(const protected_fixture* fixture, kestravon_status status, int entries) {
    CHECK(status != KESTRAVON_OK);
    CHECK(files_equal(fixture->protected_path, fixture->protected_bytes, fixture->size));
    CHECK(scratch_entries(&fixture->folder) == entries);
}

void test_decipher_file_refusals(const test_paths* paths) {
    protected_fixture fixture;
    char output[512];
    char short_input[512];
    char linked[512];
    char folder_output[512];
    char journal[600];
    size_t bad_position = 0;
    int system_error = 0;
    CHECK(set_up(&fixture, paths, "nwind.mdb", 200000));
    snprintf(output, sizeof output, "%s", scratch_path(&fixture.folder, "plain.mdb"));

    c_check_case("an existing output without the flag");
    CHECK(write_whole_file(output, (const unsigned char*)"keep", 4));
    CHECK_STATUS(decipher(&fixture, fixture.protected_path, output, 0, NULL), KESTRAVON_ERROR_OUTPUT_EXISTS);
    check_refused(&fixture, KESTRAVON_ERROR_OUTPUT_EXISTS, 2);
    CHECK(files_equal(output, (const unsigned char*)"keep", 4));
    CHECK(remove_file(output));

    c_check_case("the input as its own output");
    CHECK_STATUS(decipher(&fixture, fixture.protected_path, fixture.protected_path, KESTRAVON_OVERWRITE, NULL),
                 KESTRAVON_ERROR_SAME_FILE);
    check_refused(&fixture, KESTRAVON_ERROR_SAME_FILE, 1);
    snprintf(linked, sizeof linked, "%s", scratch_path(&fixture.folder, "linked.mdb"));
    CHECK(make_hard_link(fixture.protected_path, linked));
    CHECK_STATUS(decipher(&fixture, fixture.protected_path, linked, KESTRAVON_OVERWRITE, NULL),
                 KESTRAVON_ERROR_SAME_FILE);
    check_refused(&fixture, KESTRAVON_ERROR_SAME_FILE, 2);
    CHECK(remove_file(linked));

    c_check_case("inputs that cannot be protected files");
    /* Protecting a shorter file grows it to the head's size, so a shorter input was never protected. */
    snprintf(short_input, sizeof short_input, "%s", scratch_path(&fixture.folder, "short.mdb"));
    CHECK(write_whole_file(short_input, fixture.protected_bytes, KESTRAVON_HEAD_SIZE - 1));
    CHECK_STATUS(decipher(&fixture, short_input, output, 0, NULL), KESTRAVON_ERROR_INPUT_TOO_SHORT);
    CHECK(write_whole_file(short_input, fixture.protected_bytes, 0));
    CHECK_STATUS(decipher(&fixture, short_input, output, 0, NULL), KESTRAVON_ERROR_INPUT_TOO_SHORT);
    check_refused(&fixture, KESTRAVON_ERROR_INPUT_TOO_SHORT, 2);
    CHECK(remove_file(short_input));
    CHECK_STATUS(decipher(&fixture, scratch_path(&fixture.folder, "missing.mdb"), output, 0, NULL),
                 KESTRAVON_ERROR_INPUT_MISSING);
    check_refused(&fixture, KESTRAVON_ERROR_INPUT_MISSING, 1);

    c_check_case("an input beside the journal of an interrupted command");
    /* Its head may be half protected: whatever the journal holds, no copy is made. */
    snprintf(journal, sizeof journal, "%s.kestravon-journal", fixture.protected_path);
    CHECK(write_whole_file(journal, (const unsigned char*)"journal", 7));
    CHECK_STATUS(decipher(&fixture, fixture.protected_path, output, 0, NULL), KESTRAVON_ERROR_INPUT_INTERRUPTED);
    check_refused(&fixture, KESTRAVON_ERROR_INPUT_INTERRUPTED, 2);
    CHECK(strstr(kestravon_status_text(KESTRAVON_ERROR_INPUT_INTERRUPTED, KESTRAVON_LANGUAGE_ENGLISH), "interrupted"));
    CHECK(strstr(kestravon_status_text(KESTRAVON_ERROR_INPUT_INTERRUPTED, KESTRAVON_LANGUAGE_RUSSIAN),
                 "журнал прерванной команды"));
    CHECK(remove_file(journal));

    c_check_case("outputs the system refuses");
    CHECK_STATUS(decipher(&fixture, fixture.protected_path, scratch_path(&fixture.folder, "no-folder/plain.mdb"), 0,
                          &system_error),
                 KESTRAVON_ERROR_IO);
    CHECK(system_error == ENOENT);
    check_refused(&fixture, KESTRAVON_ERROR_IO, 1);
    snprintf(folder_output, sizeof folder_output, "%s", scratch_path(&fixture.folder, "a-folder"));
    CHECK(make_folder(folder_output));
    system_error = 0;
    CHECK_STATUS(decipher(&fixture, fixture.protected_path, folder_output, KESTRAVON_OVERWRITE, &system_error),
                 KESTRAVON_ERROR_IO);
    CHECK(system_error == EISDIR);
    check_refused(&fixture, KESTRAVON_ERROR_IO, 2);
    CHECK(remove_folder(folder_output));

#ifndef _WIN32
    c_check_case("a link that leads nowhere, a FIFO and a device as the output");
    {
        char dangling[512];
        char fifo[512];
        char device[512];
        struct stat status;
        snprintf(dangling, sizeof dangling, "%s", scratch_path(&fixture.folder, "dangling.mdb"));
        snprintf(fifo, sizeof fifo, "%s", scratch_path(&fixture.folder, "fifo"));
        snprintf(device, sizeof device, "%s", scratch_path(&fixture.folder, "device"));
        CHECK(symlink(scratch_path(&fixture.folder, "nowhere.mdb"), dangling) == 0);
        CHECK(mkfifo(fifo, 0600) == 0);
        CHECK(symlink("/dev/null", device) == 0);
        CHECK_STATUS(decipher(&fixture, fixture.protected_path, dangling, 0, NULL), KESTRAVON_ERROR_OUTPUT_EXISTS);
        CHECK(lstat(dangling, &status) == 0 && S_ISLNK(status.st_mode));
        CHECK_STATUS(decipher(&fixture, fixture.protected_path, fifo, 0, NULL), KESTRAVON_ERROR_OUTPUT_EXISTS);
        system_error = 0;
        CHECK_STATUS(decipher(&fixture, fixture.protected_path, fifo, KESTRAVON_OVERWRITE, &system_error),
                     KESTRAVON_ERROR_IO);
        CHECK(system_error == EINVAL);
        CHECK(lstat(fifo, &status) == 0 && S_ISFIFO(status.st_mode));
        system_error = 0;
        CHECK_STATUS(decipher(&fixture, fixture.protected_path, device, KESTRAVON_OVERWRITE, &system_error),
                     KESTRAVON_ERROR_IO);
        CHECK(system_error == EINVAL);
        CHECK(lstat(device, &status) == 0 && S_ISLNK(status.st_mode));
        CHECK(stat("/dev/null", &status) == 0 && S_ISCHR(status.st_mode));
        check_refused(&fixture, KESTRAVON_ERROR_IO, 4);
        CHECK(remove_file(dangling) && remove_file(fifo) && remove_file(device));
    }
#endif

    c_check_case("key texts and arguments");
    CHECK_STATUS(kestravon_decipher_file_utf8(fixture.protected_path, output, 0, "0123 567", 8, &bad_position, NULL),
                 KESTRAVON_ERROR_KEY_TEXT_NOT_HEX);
    CHECK(bad_position == 5);
    CHECK_STATUS(kestravon_decipher_file_utf8(fixture.protected_path, output, 0, "", 0, NULL, NULL),
                 KESTRAVON_ERROR_KEY_EMPTY);
    CHECK_STATUS(decipher(&fixture, fixture.protected_path, output, 2, NULL), KESTRAVON_ERROR_INVALID_ARGUMENT);
    CHECK_STATUS(decipher(&fixture, NULL, output, 0, NULL), KESTRAVON_ERROR_INVALID_ARGUMENT);
    CHECK_STATUS(decipher(&fixture, fixture.protected_path, "", 0, NULL), KESTRAVON_ERROR_INVALID_ARGUMENT);
    check_refused(&fixture, KESTRAVON_ERROR_INVALID_ARGUMENT, 1);
    tear_down(&fixture);
}
