#define _POSIX_C_SOURCE 200809L
#include "CTestFiles.h"

#include <dirent.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#ifdef _WIN32
#include <windows.h>
#else
#include <sys/stat.h>
#include <unistd.h>
#endif

unsigned char* read_whole_file(const char* path, size_t* size) {
    FILE* file = fopen(path, "rb");
    unsigned char* bytes = NULL;
    size_t capacity = 0;
    *size = 0;
    if (!file) return NULL;
    for (;;) {
        size_t count;
        /* One byte is kept free for the closing zero. The first 65536-byte buffer takes at most
           65535 bytes of the file, and a full one is doubled before the next read. */
        if (*size + 1 >= capacity) {
            unsigned char* larger = realloc(bytes, capacity ? 2 * capacity : 65536);
            if (!larger) break;
            bytes = larger;
            capacity = capacity ? 2 * capacity : 65536;
        }
        count = fread(bytes + *size, 1, capacity - *size - 1, file);
        *size += count;
        if (count == 0) break;
    }
    /* fread gives 0 at the end of the file and on an error alike, so ferror has to tell them
       apart. An empty file still has a buffer here and is returned with size 0, not as null. */
    if (ferror(file) || !bytes) {
        free(bytes);
        fclose(file);
        return NULL;
    }
    fclose(file);
    bytes[*size] = 0;
    return bytes;
}

int write_whole_file(const char* path, const unsigned char* bytes, size_t size) {
    FILE* file = fopen(path, "wb");
    int ok;
    if (!file) return 0;
    ok = fwrite(bytes, 1, size, file) == size;
    /* Buffered bytes may fail to reach the disk until the file is closed, so the result of fclose
       counts too. It comes first so that a short write still closes the file. */
    return fclose(file) == 0 && ok;
}

int files_equal(const char* path, const unsigned char* bytes, size_t size) {
    size_t actual_size;
    unsigned char* actual = read_whole_file(path, &actual_size);
    const int equal = actual && actual_size == size && memcmp(actual, bytes, size) == 0;
    free(actual);
    return equal;
}

static int hex_value(char digit) {
    if (digit >= '0' && digit <= '9') return digit - '0';
    if (digit >= 'A' && digit <= 'F') return digit - 'A' + 10;
    if (digit >= 'a' && digit <= 'f') return digit - 'a' + 10;
    return -1;
}

size_t bytes_from_hex(const char* hex, unsigned char* bytes, size_t capacity) {
    size_t count = 0;
    if (strcmp(hex, "-") == 0) return 0;
    while (*hex) {
        int high;
        int low;
        if (*hex == ' ') {
            ++hex;
            continue;
        }
        high = hex_value(hex[0]);
        /* The second digit is looked at only after a valid first one, so the scan never passes the
           closing zero. "12 AF" gives the bytes 18 and 175; "1 2" and a lone "1" are refused. */
        low = high < 0 ? -1 : hex_value(hex[1]);
        if (low < 0 || count == capacity) return (size_t)-1;
        bytes[count++] = (unsigned char)(high * 16 + low);
        hex += 2;
    }
    return count;
}

#ifdef _WIN32
int make_scratch_folder(scratch_folder* folder) {
    /* Returning on success skips the increment, so the next call tries the same number first and
       moves on only if that folder cannot be created. */
    static unsigned attempt;
    char base[MAX_PATH + 1];
    const DWORD length = GetTempPathA(sizeof base, base);
    if (length == 0 || length > MAX_PATH) return 0;
    for (; attempt < 1000u; ++attempt) {
        snprintf(folder->path, sizeof folder->path, "%skestravon-c-test-%lu-%u", base,
                 (unsigned long)GetCurrentProcessId(), attempt);
        if (CreateDirectoryA(folder->path, NULL)) return 1;
    }
    return 0;
}

int make_folder(const char* path) { return CreateDirectoryA(path, NULL) != 0; }
int make_hard_link(const char* existing, const char* new_name) {
    return CreateHardLinkA(new_name, existing, NULL) != 0;
}
int remove_file(const char* path) { return DeleteFileA(path) != 0; }
int remove_folder(const char* path) { return RemoveDirectoryA(path) != 0; }
#else
int make_scratch_folder(scratch_folder* folder) {
    const char* base = getenv("TMPDIR");
    snprintf(folder->path, sizeof folder->path, "%s/kestravon-c-test-XXXXXX", base && *base ? base : "/tmp");
    return mkdtemp(folder->path) != NULL;
}

int make_folder(const char* path) { return mkdir(path, 0700) == 0; }
int make_hard_link(const char* existing, const char* new_name) { return link(existing, new_name) == 0; }
int remove_file(const char* path) { return unlink(path) == 0; }
int remove_folder(const char* path) { return rmdir(path) == 0; }
#endif

const char* scratch_path(const scratch_folder* folder, const char* name) {
    static char path[512];
    snprintf(path, sizeof path, "%s/%s", folder->path, name);
    return path;
}

int scratch_entries(const scratch_folder* folder) {
    DIR* directory = opendir(folder->path);
    struct dirent* entry;
    int count = 0;
    /* -1 keeps a folder that cannot be opened apart from an empty one, which gives 0. */
    if (!directory) return -1;
    while ((entry = readdir(directory)) != NULL) {
        if (strcmp(entry->d_name, ".") != 0 && strcmp(entry->d_name, "..") != 0) ++count;
    }
    closedir(directory);
    return count;
}

/* Removes the files and the empty folders that the tests leave in the scratch folder. */
void remove_scratch_folder(scratch_folder* folder) {
    DIR* directory = opendir(folder->path);
    struct dirent* entry;
    char path[512];
    if (directory) {
        while ((entry = readdir(directory)) != NULL) {
            if (strcmp(entry->d_name, ".") == 0 || strcmp(entry->d_name, "..") == 0) continue;
            snprintf(path, sizeof path, "%s/%s", folder->path, entry->d_name);
            /* An entry that cannot be removed as a file is tried as a folder, which works only
               when that folder is empty. */
            if (!remove_file(path)) remove_folder(path);
        }
        closedir(directory);
    }
    /* Has to come last: a folder can be removed only once its entries are gone. */
    remove_folder(folder->path);
}
