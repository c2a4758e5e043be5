/*
 * Counts failed checks and prints each to stderr, after which the test carries on. The case label
 * and the counter are shared by the whole program: c_check_case replaces the label, report reads
 * it and raises the counter, and the counter is read at the end to decide the outcome.
 */
#include "CCheck.h"

#include <stdarg.h>
#include <stdio.h>
#include <string.h>

static int failures;
/* Starts empty, which makes report leave the label out. Once set, a label stays on later failures
   until the next c_check_case call. */
static char current_case[256];

void c_check_case(const char* format, ...) {
    va_list arguments;
    va_start(arguments, format);
    vsnprintf(current_case, sizeof current_case, format, arguments);
    va_end(arguments);
}

static void report(const char* file, int line, const char* what) {
    ++failures;
    if (current_case[0]) {
        fprintf(stderr, "%s:%d: failed: %s  [case: %s]\n", file, line, what, current_case);
    } else {
        fprintf(stderr, "%s:%d: failed: %s\n", file, line, what);
    }
}

void c_check(int ok, const char* what, const char* file, int line) {
    if (!ok) report(file, line, what);
}

void c_check_status(kestravon_status actual, kestravon_status expected, const char* what, const char* file, int line) {
    char message[512];
    if (actual == expected) return;
    snprintf(message, sizeof message, "%s gave %d (%s), expected %d (%s)", what, (int)actual,
             kestravon_status_text(actual, KESTRAVON_LANGUAGE_ENGLISH), (int)expected,
             kestravon_status_text(expected, KESTRAVON_LANGUAGE_ENGLISH));
    report(file, line, message);
}

void c_check_bytes(const unsigned char* actual, const unsigned char* expected, size_t size, const char* what,
                   const char* file, int line) {
    char message[512];
    size_t i;
    /* Only the first differing byte is reported, so one comparison adds at most one failure. */
    for (i = 0; i < size; ++i) {
        if (actual[i] != expected[i]) {
            snprintf(message, sizeof message, "%s differs at byte %zu of %zu: %02X instead of %02X", what, i, size,
                     actual[i], expected[i]);
            report(file, line, message);
            return;
        }
    }
}

int c_check_failures(void) { return failures; }
