// The FUSE binding of a served folder: libfuse's high-level interface, whose calls name files by their
// path in the mount, turned into the owner's rules, the served file's calls and the real folder's.
#define FUSE_USE_VERSION 31
#include <fuse.h>

#include <limits.h>
#include <signal.h>
#include <stdlib.h>
#include <unistd.h>

#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <iterator>
#include <mutex>
#include <new>
#include <optional>
#include <string_view>
#include <vector>

#include "platform/FileError.h"
#include "platform/FolderMount.h"
#include "platform/RealFolder_linux.h"

namespace kestravon {
namespace {

// The handle of every opening of the served file; a pass-through file's handle is its descriptor.
constexpr std::uint64_t kServedHandle = UINT64_MAX;

struct Server {
    RealFolder folder;
    ServedFile& served;
    const FolderRules& rules;
};

Server& server() { return *static_cast<Server*>(fuse_get_context()->private_data); }

// The folder is flat: "/" is the folder itself, "/name" a name in it, and nothing lies deeper.
std::optional<std::string> nameOf(const char* path) {
    const std::string_view whole(path);
    if (whole.size() < 2 || whole.front() != '/' || whole.find('/', 1) != std::string_view::npos) return std::nullopt;
    return std::string(whole.substr(1));
}

bool isFolder(const char* path) { return std::string_view(path) == "/"; }

// The served file's failures reach the program as the system's error codes; nothing may leave a call
// into libfuse as an exception.
template <typename Work>
int guarded(Work&& work) noexcept {
    try {
        return work();
    } catch (const FileError& failure) {
        return failure.errorCode() > 0 ? -failure.errorCode() : -EIO;
    } catch (const std::bad_alloc&) {
        return -ENOMEM;
    } catch (...) {
        return -EIO;
    }
}

// Finds the use of the name for an operation and runs the matching work; a refusal fails with its code.
template <typename Served, typename PassThrough>
int withName(const char* path, FolderOperation operation, Served&& served, PassThrough&& passThrough) {
    const auto name = nameOf(path);
    if (!name) return -ENOENT;
    const NameUse use = server().rules.useOf(operation, *name);
    switch (use.kind) {
        case NameUse::Kind::Served: return guarded([&] { return served(*name); });
        case NameUse::Kind::PassThrough: return guarded([&] { return passThrough(*name); });
        case NameUse::Kind::Refused: break;
    }
    return use.errorCode > 0 ? -use.errorCode : -EPERM;
}

int readFrom(int descriptor, char* buffer, std::size_t size, off_t offset) {
    std::size_t done = 0;
    while (done < size) {
        const ssize_t count = ::pread(descriptor, buffer + done, size - done, offset + static_cast<off_t>(done));
        if (count < 0 && errno == EINTR) continue;
        if (count < 0) return -errno;
        if (count == 0) break;
        done += static_cast<std::size_t>(count);
    }
    return static_cast<int>(done);
}

int writeTo(int descriptor, const char* buffer, std::size_t size, off_t offset) {
    std::size_t done = 0;
    while (done < size) {
        const ssize_t count = ::pwrite(descriptor, buffer + done, size - done, offset + static_cast<off_t>(done));
        if (count < 0 && errno == EINTR) continue;
        if (count < 0) return -errno;
        done += static_cast<std::size_t>(count);
    }
    return static_cast<int>(done);
}

bool isServed(const fuse_file_info* info) { return info != nullptr && info->fh == kServedHandle; }

int descriptorOf(const fuse_file_info* info) { return static_cast<int>(info->fh); }

void* initialise(fuse_conn_info* connection, fuse_config* config) {
    // A completed write reaches the real file at once, and so survives the serving process's end.
    connection->want &= ~static_cast<unsigned>(FUSE_CAP_WRITEBACK_CACHE);
    // The kernel keeps the files' pages while their times and lengths stay the same, and checks them
    // again after a second, so that a change made to the real folder by another program shows.
    config->auto_cache = 1;
    config->attr_timeout = 1.0;
    config->entry_timeout = 1.0;
    config->negative_timeout = 0;
    return fuse_get_context()->private_data;
}

int getAttributes(const char* path, struct stat* status, fuse_file_info*) {
    if (isFolder(path)) return server().folder.folderStatus(*status);
    return withName(
        path, FolderOperation::Look,
        [&](const std::string& name) { return server().folder.fileStatus(name, true, *status); },
        [&](const std::string& name) { return server().folder.fileStatus(name, false, *status); });
}

int listFolder(const char* path, void* buffer, fuse_fill_dir_t fill, off_t, fuse_file_info*, fuse_readdir_flags) {
    if (!isFolder(path)) return -ENOTDIR;
    fill(buffer, ".", nullptr, 0, fuse_fill_dir_flags{});
    fill(buffer, "..", nullptr, 0, fuse_fill_dir_flags{});
    return server().folder.list([&](const char* name, bool plainFile) {
        const NameUse use = server().rules.useOf(FolderOperation::Look, name);
        if (use.kind == NameUse::Kind::Served || (use.kind == NameUse::Kind::PassThrough && plainFile)) {
            fill(buffer, name, nullptr, 0, fuse_fill_dir_flags{});
        }
    });
}

int setHandle(fuse_file_info* info, int descriptor) {
    if (descriptor < 0) return descriptor;
    info->fh = static_cast<std::uint64_t>(descriptor);
    return 0;
}

// An opening with O_TRUNC empties the file first, as the system does for a file of its own: libfuse
// leaves that to the open call (atomic_o_trunc), so the served file is truncated through its owner, which
// keeps its head protected, and a pass-through file opened with the flag.
int openServedFile(fuse_file_info* info) {
    return guarded([&] {
        if ((info->flags & O_TRUNC) != 0) server().served.truncate(0);
        info->fh = kServedHandle;
        return 0;
    });
}

int openFile(const char* path, fuse_file_info* info) {
    return withName(
        path, FolderOperation::Look, [&](const std::string&) { return openServedFile(info); },
        [&](const std::string& name) { return setHandle(info, server().folder.open(name, info->flags)); });
}

int createFile(const char* path, mode_t mode, fuse_file_info* info) {
    return withName(
        path, FolderOperation::Create,
        [&](const std::string&) { return (info->flags & O_EXCL) != 0 ? -EEXIST : openServedFile(info); },
        [&](const std::string& name) {
            return setHandle(info, server().folder.create(name, info->flags, mode & 0777));
        });
}

int readFile(const char*, char* buffer, std::size_t size, off_t offset, fuse_file_info* info) {
    if (!isServed(info)) return readFrom(descriptorOf(info), buffer, size, offset);
    return guarded([&] {
        const auto bytes = std::span(reinterpret_cast<std::uint8_t*>(buffer), size);
        return static_cast<int>(server().served.read(static_cast<std::uint64_t>(offset), bytes));
    });
}

int writeFile(const char*, const char* buffer, std::size_t size, off_t offset, fuse_file_info* info) {
    if (!isServed(info)) return writeTo(descriptorOf(info), buffer, size, offset);
    return guarded([&] {
        server().served.write(static_cast<std::uint64_t>(offset),
                              std::span(reinterpret_cast<const std::uint8_t*>(buffer), size));
        return static_cast<int>(size);
    });
}

int truncateFile(const char* path, off_t length, fuse_file_info* info) {
    if (info != nullptr && !isServed(info)) return ::ftruncate(descriptorOf(info), length) == 0 ? 0 : -errno;
    return withName(
        path, FolderOperation::Look,
        [&](const std::string&) {
            server().served.truncate(static_cast<std::uint64_t>(length));
            return 0;
        },
        [&](const std::string& name) { return server().folder.truncate(name, length); });
}

int flushFile(const char*, int dataOnly, fuse_file_info* info) {
    if (info == nullptr) return -EBADF;
    if (isServed(info)) {
        return guarded([] {
            server().served.flush();
            return 0;
        });
    }
    const int result = dataOnly != 0 ? ::fdatasync(descriptorOf(info)) : ::fsync(descriptorOf(info));
    return result == 0 ? 0 : -errno;
}

int closeFile(const char*, fuse_file_info* info) {
    if (!isServed(info)) ::close(descriptorOf(info));
    return 0;
}

int removeFile(const char* path) {
    return withName(
        path, FolderOperation::Remove, [](const std::string&) { return -EPERM; },
        [](const std::string& name) { return server().folder.remove(name); });
}

int renameFile(const char* from, const char* to, unsigned flags) {
    if ((flags & ~static_cast<unsigned>(RENAME_NOREPLACE)) != 0) return -EINVAL;
    const auto refusedOrServed = [](const std::string&) { return -EPERM; };
    const auto allowed = [](const std::string&) { return 0; };
    int result = withName(from, FolderOperation::RenameFrom, refusedOrServed, allowed);
    if (result == 0) result = withName(to, FolderOperation::RenameTo, refusedOrServed, allowed);
    if (result != 0) return result;
    return server().folder.rename(*nameOf(from), *nameOf(to), flags);
}

template <typename Change>
int changeAttributes(const char* path, Change&& change) {
    return withName(
        path, FolderOperation::Change, [&](const std::string& name) { return change(name, true); },
        [&](const std::string& name) { return change(name, false); });
}

int setTimes(const char* path, const struct timespec times[2], fuse_file_info*) {
    return changeAttributes(
        path, [&](const std::string& name, bool link) { return server().folder.setTimes(name, link, times); });
}

int setMode(const char* path, mode_t mode, fuse_file_info*) {
    return changeAttributes(
        path, [&](const std::string& name, bool link) { return server().folder.setMode(name, link, mode); });
}

int setOwner(const char* path, uid_t owner, gid_t group, fuse_file_info*) {
    return changeAttributes(
        path, [&](const std::string& name, bool link) { return server().folder.setOwner(name, link, owner, group); });
}

int fileSystemStatus(const char*, struct statvfs* status) { return server().folder.fileSystemStatus(*status); }

// Only plain files: no folders, links, devices or FIFOs, so that nothing leads out of the folder.
int refuseFolder(const char*, mode_t) { return -EPERM; }
int refuseLink(const char*, const char*) { return -EPERM; }
int refuseNode(const char*, mode_t, dev_t) { return -EPERM; }

fuse_operations operations() {
    fuse_operations table{};
    table.init = initialise;
    table.getattr = getAttributes;
    table.readdir = listFolder;
    table.open = openFile;
    table.create = createFile;
    table.read = readFile;
    table.write = writeFile;
    table.truncate = truncateFile;
    table.fsync = flushFile;
    table.release = closeFile;
    table.unlink = removeFile;
    table.rename = renameFile;
    table.utimens = setTimes;
    table.chmod = setMode;
    table.chown = setOwner;
    table.statfs = fileSystemStatus;
    table.mkdir = refuseFolder;
    table.symlink = refuseLink;
    table.link = refuseLink;
    table.mknod = refuseNode;
    return table;
}

// What libfuse says while the folder is mounted, for the error that reports a failure.
class LibfuseMessages {
public:
    LibfuseMessages() {
        current() = this;
        fuse_set_log_func(collect);
    }
    LibfuseMessages(const LibfuseMessages&) = delete;
    LibfuseMessages& operator=(const LibfuseMessages&) = delete;
    ~LibfuseMessages() {
        fuse_set_log_func(nullptr);
        current() = nullptr;
    }

    std::string text() {
        const std::lock_guard guard(mutex_);
        std::string all = text_;
        while (!all.empty() && all.back() == '\n') all.pop_back();
        return all.empty() ? "unknown failure" : all;
    }

private:
    static constexpr std::size_t kKeptText = 4096;

    static LibfuseMessages*& current() {
        static LibfuseMessages* messages = nullptr;
        return messages;
    }

    static void collect(fuse_log_level, const char* format, va_list arguments) {
        char line[1024];
        std::vsnprintf(line, sizeof line, format, arguments);
        if (LibfuseMessages* messages = current()) {
            const std::lock_guard guard(messages->mutex_);
            // The first messages say why; a long-running folder must not gather them without end.
            if (messages->text_.size() < kKeptText) messages->text_ += line;
        }
    }

    std::mutex mutex_;
    std::string text_;
};

// libfuse's file system, unmounted (when it still is mounted) and freed when it goes.
class FuseFileSystem {
public:
    explicit FuseFileSystem(fuse* made) : fuse_(made) {}
    FuseFileSystem(const FuseFileSystem&) = delete;
    FuseFileSystem& operator=(const FuseFileSystem&) = delete;
    ~FuseFileSystem() {
        if (fuse_ == nullptr) return;
        if (mounted_) fuse_unmount(fuse_);
        fuse_destroy(fuse_);
    }

    explicit operator bool() const { return fuse_ != nullptr; }
    fuse* get() const { return fuse_; }
    bool mount(const std::string& mountPoint) {
        mounted_ = fuse_mount(fuse_, mountPoint.c_str()) == 0;
        return mounted_;
    }

private:
    fuse* fuse_;
    bool mounted_ = false;
};

// SIGINT, SIGTERM and SIGHUP end the session's loop, which then unmounts, for as long as this lives.
// libfuse takes a signal only while the program leaves it to the system, so a handler of the program's
// own (one that removes its temporary files) gives way meanwhile and comes back afterwards; a signal that
// the program was started to ignore (nohup) stays ignored.
class SignalHandlers {
public:
    explicit SignalHandlers(fuse_session* session) : session_(session) {
        for (std::size_t i = 0; i < std::size(kSignals); ++i) {
            ::sigaction(kSignals[i], nullptr, &previous_[i]);
            if (previous_[i].sa_handler != SIG_IGN) ::signal(kSignals[i], SIG_DFL);
        }
        installed_ = fuse_set_signal_handlers(session_) == 0;
    }
    SignalHandlers(const SignalHandlers&) = delete;
    SignalHandlers& operator=(const SignalHandlers&) = delete;
    ~SignalHandlers() {
        if (installed_) fuse_remove_signal_handlers(session_);
        for (std::size_t i = 0; i < std::size(kSignals); ++i) ::sigaction(kSignals[i], &previous_[i], nullptr);
    }

    explicit operator bool() const { return installed_; }

private:
    static constexpr int kSignals[] = {SIGINT, SIGTERM, SIGHUP};

    fuse_session* session_;
    struct sigaction previous_[std::size(kSignals)]{};
    bool installed_ = false;
};

// libfuse takes its options as a command line, which it may change and must then free.
class FuseArguments {
public:
    explicit FuseArguments(std::vector<std::string> words) : words_(std::move(words)) {
        for (std::string& word : words_) pointers_.push_back(word.data());
        arguments_ = FUSE_ARGS_INIT(static_cast<int>(pointers_.size()), pointers_.data());
    }
    FuseArguments(const FuseArguments&) = delete;
    FuseArguments& operator=(const FuseArguments&) = delete;
    ~FuseArguments() { fuse_opt_free_args(&arguments_); }

    fuse_args* get() { return &arguments_; }

private:
    std::vector<std::string> words_;
    std::vector<char*> pointers_;
    fuse_args arguments_{};
};

// libfuse unmounts by the path it mounted, after the process has left its folder for the background.
std::string absolutePath(const std::string& path) {
    char resolved[PATH_MAX];
    if (::realpath(path.c_str(), resolved) == nullptr) throw FileError(FileOperation::Open, path, errno);
    return resolved;
}

}  // namespace

void serveFolder(const FolderMountRequest& request) {
    Server served{RealFolder(request.realFolder), request.servedFile, request.rules};
    const std::string mountPoint = absolutePath(request.mountPoint);
    LibfuseMessages messages;
    // The kernel checks the permissions of the real files, so that a read-only file stays read-only.
    // The source names the database, so that the commands it refuses can say where it is mounted.
    FuseArguments arguments(
        {"kestravon-cli", "-o", "default_permissions,fsname=" + request.source + ",subtype=kestravon"});
    const fuse_operations table = operations();
    FuseFileSystem fileSystem(fuse_new(arguments.get(), &table, sizeof table, &served));
    if (!fileSystem) throw FolderMountError(messages.text());
    // Before mounting, so that no Ctrl+C can end the process and leave the folder mounted without it.
    fuse_session* session = fuse_get_session(fileSystem.get());
    const SignalHandlers handlers(session);
    if (!handlers || !fileSystem.mount(mountPoint)) throw FolderMountError(messages.text());

    if (request.mounted) request.mounted();
    if (fuse_daemonize(request.foreground ? 1 : 0) != 0) throw FolderMountError(messages.text());
    // Several threads, so that one program's slow request does not hold up the others. The loop ends
    // with 0 when the folder is unmounted and with the signal's number when told to stop.
    const int ended = fuse_loop_mt(fileSystem.get(), 0);
    if (ended < 0) throw FolderMountError(messages.text());
}

}  // namespace kestravon
