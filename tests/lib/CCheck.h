/* Checks for the tests written in C: a failed check is reported with its place and the case at hand,
   and the test program fails at its end. */
#ifndef KESTRAVON_C_CHECK_H
#define KESTRAVON_C_CHECK_H

#include <stddef.h>

#include "kestravon.h"

#define CHECK(condition) c_check((condition) != 0, #condition, __FILE__, __LINE__)
#define CHECK_STATUS(call, expected) c_check_status((call), (expected), #call, __FILE__, __LINE__)
#define CHECK_BYTES(actual, expected, size) c_check_bytes((actual), (expected), (size), #actual, __FILE__, __LINE__)

/* Names the case that the following failures belong to (a printf format). */
void c_check_case(const char* format, ...);
void c_check(int ok, const char* what, const char* file, int line);
void c_check_status(kestravon_status actual, kestravon_status expected, const char* what, const char* file, int line);
void c_check_bytes(const unsigned char* actual, const unsigned char* expected, size_t size, const char* what,
                   const char* file, int line);
int c_check_failures(void);

#endif
