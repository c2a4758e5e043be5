#pragma once
// Another process holding a lock of the kind fcntl takes on part of a file, for as long as the object
// lives: the record_lock_holder helper. POSIX systems only.
#include <sys/types.h>

#include <string>

namespace kestravon::test {

enum class RecordLockKind { Process, OpenFile };  // F_SETLK's, F_OFD_SETLK's
enum class RecordLockType { Read, Write };

struct RecordLock {
    RecordLockKind kind;
    RecordLockType type;
    off_t start = 0;
    off_t length = 0;  // 0: to the end of the file and beyond
};

const char* describe(const RecordLock& lock);

class RecordLockHolder {
public:
    // Returns once the other process holds the lock; throws when it cannot take it.
    RecordLockHolder(const std::string& path, const RecordLock& lock);
    ~RecordLockHolder();
    RecordLockHolder(const RecordLockHolder&) = delete;
    RecordLockHolder& operator=(const RecordLockHolder&) = delete;

private:
    // Lets the helper go and waits for it.
    void release();

    pid_t process_ = -1;
    int input_ = -1;  // the helper's standard input; its end lets the helper go
};

// Whether another process could take a write lock of that kind on the whole file just now.
bool anotherProcessCouldLock(const std::string& path, RecordLockKind kind);

}  // namespace kestravon::test
