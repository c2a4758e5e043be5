/* A database application that shares its back-end database with others, for the tests that start several
   at once: in each round it starts as an application does (kestravon_unprotect_*), checks a few times while
   it is in that the database's head is the plain one, waits a moment and ends (kestravon_protect_*). It
   answers the statuses as docs/key-derivation.md says an application does, and tries again, a moment later,
   a start that others keep waiting for too long or that another program's lock keeps out for a moment. Its exit status
   is 0 when every round went so, else one that says what did not:

     100 a wrong command line, 101 the key file or 102 the plain head cannot be read,
     110 the head was not plain while this program was in,
     111 a start said what no start may (the status is printed), 112 an end did.

     library_participant DATABASE KEY_FILE PLAIN_HEAD_FILE ROUNDS SEED */
#if !defined(_WIN32)
#define _POSIX_C_SOURCE 199309L
#endif
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#if defined(_WIN32)
#include <windows.h>
#else
#include <time.h>
#endif

#include "kestravon.h"

#define HEAD_SIZE 65536

static unsigned long random_state;

static unsigned long next_random(unsigned long below) {
    random_state = random_state * 1103515245ul + 12345ul;
    return (random_state >> 8) % below;
}

static void pause_ms(unsigned long milliseconds) {
#if defined(_WIN32)
    Sleep((DWORD)milliseconds);
#else
    struct timespec span;
    span.tv_sec = (time_t)(milliseconds / 1000);
    span.tv_nsec = (long)(milliseconds % 1000) * 1000000L;
    nanosleep(&span, NULL);
#endif
}

static size_t read_file(const char* path, unsigned char* bytes, size_t size) {
    size_t count;
    FILE* file = fopen(path, "rb");
    if (file == NULL) return 0;
    count = fread(bytes, 1, size, file);
    fclose(file);
    return count;
}

static unsigned char plain_head[HEAD_SIZE];
static unsigned char head[HEAD_SIZE];

static int head_is_plain(const char* database) {
    return read_file(database, head, HEAD_SIZE) == HEAD_SIZE && memcmp(head, plain_head, HEAD_SIZE) == 0;
}

/* 1 once this program is in, 0 when a start said what no start may. */
static int start(const char* database, const char* key_text, size_t key_length) {
    int attempt;
    for (attempt = 0; attempt < 1000; ++attempt) {
        kestravon_file_state state = KESTRAVON_FILE_UNCHANGED;
        int system_error = 0;
        const kestravon_status status =
            kestravon_unprotect_utf8(database, 0, key_text, key_length, &state, NULL, NULL, &system_error);
        if (status == KESTRAVON_OK) return 1;
        if (status == KESTRAVON_SETTLED_INTERRUPTED) continue;
        if (status != KESTRAVON_ERROR_RUN_IN_PROGRESS && status != KESTRAVON_ERROR_DATABASE_LOCKED) {
            printf("start: %d (file %d, system error %d)\n", (int)status, (int)state, system_error);
            return 0;
        }
        pause_ms(10);
    }
    printf("start: no turn\n");
    return 0;
}

/* 1 once this program is out: the last one out protected the database, or others are still in. */
static int end(const char* database, const char* key_text, size_t key_length) {
    kestravon_file_state state = KESTRAVON_FILE_UNCHANGED;
    int system_error = 0;
    const kestravon_status status =
        kestravon_protect_utf8(database, 0, key_text, key_length, &state, NULL, NULL, &system_error);
    if ((status == KESTRAVON_OK && state == KESTRAVON_FILE_PROTECTED) ||
        (status == KESTRAVON_OTHERS_STILL_IN && state == KESTRAVON_FILE_PLAIN)) {
        return 1;
    }
    printf("end: %d (file %d, system error %d)\n", (int)status, (int)state, system_error);
    return 0;
}

int main(int argc, char** argv) {
    char key_text[4096];
    size_t key_length;
    long rounds;
    long round;
    int look;
    if (argc != 6) return 100;
    key_length = read_file(argv[2], (unsigned char*)key_text, sizeof key_text);
    while (key_length > 0 && (key_text[key_length - 1] == '\n' || key_text[key_length - 1] == '\r')) --key_length;
    if (key_length == 0) return 101;
    if (read_file(argv[3], plain_head, HEAD_SIZE) != HEAD_SIZE) return 102;
    rounds = strtol(argv[4], NULL, 10);
    random_state = strtoul(argv[5], NULL, 10);

    for (round = 0; round < rounds; ++round) {
        if (!start(argv[1], key_text, key_length)) return 111;
        for (look = 0; look < 3; ++look) {
            if (!head_is_plain(argv[1])) return 110;
            pause_ms(next_random(8));
        }
        if (!end(argv[1], key_text, key_length)) return 112;
        pause_ms(next_random(5));
    }
    return 0;
}
