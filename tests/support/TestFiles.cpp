/*
 * Gives tests their files and bytes: test data, recognisable patterns, hexadecimal text, UTF-8
 * paths, file identities and scratch folders. Trouble with a file is reported by exceptions, so
 * that a test stops there instead of going on with wrong data; only the clean-up of a
 * TemporaryFolder passes over error codes. File identities and the Wine check have one
 * implementation for Windows and one for POSIX systems, and both report through the same
 * FileIdentity.
 */
#include "TestFiles.h"

#ifdef _WIN32
#include <windows.h>
#else
#include <sys/stat.h>
#endif

#include <cstdio>
#include <fstream>
#include <iterator>
#include <random>
#include <stdexcept>

namespace kestravon::test {

std::filesystem::path testDataPath(std::string_view name) { return std::filesystem::path(KESTRAVON_TEST_DATA) / name; }

Bytes readBytes(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) throw std::runtime_error("cannot read " + path.string());
    // Stream buffer iterators take each byte as it is, where formatted reading would skip white
    // space. An empty file gives empty Bytes.
    return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void writeBytes(const std::filesystem::path& path, const Bytes& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    // Also catches a failed open, since writing to a stream that did not open leaves it failed.
    if (!out) throw std::runtime_error("cannot write " + path.string());
}

Bytes patternBytes(std::size_t length, std::uint8_t seed) {
    Bytes bytes(length);
    // 131 is odd, so the 256 positions of a block all get different values, and i / 256 shifts
    // each block by one against the block before. With seed 0 the bytes begin 0, 131, 6, 137, and
    // position 256 holds 1 where position 0 holds 0. The pattern repeats after 65536 bytes.
    for (std::size_t i = 0; i < length; ++i) bytes[i] = static_cast<std::uint8_t>((i * 131 + i / 256 + seed) & 0xFF);
    return bytes;
}

// Takes digits of either case: "0aFF" gives 0x0A, 0xFF. Empty text gives no bytes.
Bytes bytesFromHex(std::string_view hex) {
    if (hex.size() % 2 != 0) throw std::invalid_argument("odd hex length");
    Bytes bytes(hex.size() / 2);
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        bytes[i] = static_cast<std::uint8_t>(std::stoul(std::string(hex.substr(2 * i, 2)), nullptr, 16));
    }
    return bytes;
}

// Upper-case digits, unlike sha256Hex, so the two do not compare equal as text.
std::string hexFromBytes(const Bytes& bytes) {
    static const char digits[] = "0123456789ABCDEF";
    std::string hex;
    for (const std::uint8_t byte : bytes) {
        hex += digits[byte >> 4];
        hex += digits[byte & 15];
    }
    return hex;
}

// u8string() holds char8_t, which does not convert to std::string by itself; the code units are
// copied unchanged.
std::string utf8Path(const std::filesystem::path& path) {
    const std::u8string text = path.u8string();
    return std::string(text.begin(), text.end());
}

// Going through u8string makes the path read the text as UTF-8; a plain char string would be read
// in the system's narrow encoding.
std::filesystem::path pathFromUtf8(std::string_view utf8Path) {
    return std::filesystem::path(std::u8string(utf8Path.begin(), utf8Path.end()));
}

#ifdef _WIN32
namespace {

// Asks only for the attributes and shares everything, so files that others hold open can be
// inspected. The backup flag is what lets CreateFileW open a folder.
BY_HANDLE_FILE_INFORMATION informationOf(const std::filesystem::path& path) {
    const HANDLE file =
        ::CreateFileW(path.c_str(), FILE_READ_ATTRIBUTES, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                      nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (file == INVALID_HANDLE_VALUE) throw std::runtime_error("cannot open " + utf8Path(path));
    BY_HANDLE_FILE_INFORMATION information{};
    // The result is kept so that the handle is closed before the function can throw.
    const bool known = ::GetFileInformationByHandle(file, &information) != 0;
    ::CloseHandle(file);
    if (!known) throw std::runtime_error("cannot inspect " + utf8Path(path));
    return information;
}

}  // namespace

FileIdentity identityOf(const std::filesystem::path& path) {
    const BY_HANDLE_FILE_INFORMATION information = informationOf(path);
    // The index comes in two 32-bit halves, and the high one is widened before the shift: high 1
    // and low 2 give 0x100000002.
    return {information.dwVolumeSerialNumber,
            (std::uint64_t{information.nFileIndexHigh} << 32) | information.nFileIndexLow,
            information.dwFileAttributes};
}

unsigned long fileAttributes(const std::filesystem::path& path) {
    const DWORD attributes = ::GetFileAttributesW(path.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES) throw std::runtime_error("cannot inspect " + utf8Path(path));
    return attributes;
}

void addFileAttributes(const std::filesystem::path& path, unsigned long attributes) {
    // SetFileAttributesW replaces the whole set, so the present attributes are read first and
    // kept.
    if (!::SetFileAttributesW(path.c_str(), fileAttributes(path) | attributes)) {
        throw std::runtime_error("cannot set the attributes of " + utf8Path(path));
    }
}

bool runsUnderWine() {
    // Wine's ntdll exports wine_get_version; that of Windows does not.
    const HMODULE ntdll = ::GetModuleHandleW(L"ntdll.dll");
    return ntdll != nullptr && ::GetProcAddress(ntdll, "wine_get_version") != nullptr;
}
#else
bool runsUnderWine() { return false; }

FileIdentity identityOf(const std::filesystem::path& path) {
    struct stat status {};
    // stat follows symbolic links, so a link has the identity of its target. st_mode holds the
    // file type besides the permission bits.
    if (::stat(path.c_str(), &status) != 0) throw std::runtime_error("cannot inspect " + utf8Path(path));
    return {static_cast<std::uint64_t>(status.st_dev), static_cast<std::uint64_t>(status.st_ino), status.st_mode};
}
#endif

std::ostream& operator<<(std::ostream& out, const FileIdentity& identity) {
    // Octal shows the mode in its usual form, such as 100644 for a regular file; std::dec then
    // puts the stream back to decimal.
    return out << "{volume " << identity.volume << ", file " << identity.file << ", access " << std::oct
               << identity.access << std::dec << "}";
}

TemporaryFolder::TemporaryFolder() {
    std::random_device source;
    for (int attempt = 0; attempt < 100; ++attempt) {
        // The name needs 24 bytes: 15 for the prefix, 8 digits and the final null.
        char name[32];
        std::snprintf(name, sizeof name, "kestravon-test-%08x", static_cast<unsigned>(source()));
        const auto candidate = std::filesystem::temp_directory_path() / name;
        // False means that the folder already exists, perhaps from another test process, so
        // another random name is tried. Other errors throw at once.
        if (std::filesystem::create_directory(candidate)) {
            std::filesystem::permissions(candidate, std::filesystem::perms::owner_all);
            path_ = candidate;
            return;
        }
    }
    throw std::runtime_error("cannot create a temporary folder");
}

TemporaryFolder::~TemporaryFolder() {
    std::error_code ignored;
    // Tests may take write access away; give it back so that everything can go.
    for (const auto& entry : std::filesystem::recursive_directory_iterator(path_, ignored)) {
        std::filesystem::permissions(entry.path(), std::filesystem::perms::owner_all,
                                     std::filesystem::perm_options::add, ignored);
    }
    // The iterator yields what is in the folder, not the folder itself, which must be writable too
    // before its entries can be removed.
    std::filesystem::permissions(path_, std::filesystem::perms::owner_all, std::filesystem::perm_options::add, ignored);
    std::filesystem::remove_all(path_, ignored);
}

std::filesystem::path TemporaryFolder::copyOf(std::string_view testDataName) const {
    const auto target = path_ / testDataName;
    // Copying again over an earlier copy restores the original content. Folders are not created,
    // so a name with a folder in it needs that folder to exist already.
    std::filesystem::copy_file(testDataPath(testDataName), target, std::filesystem::copy_options::overwrite_existing);
    // The copy takes over the source's permissions, which may be read-only.
    std::filesystem::permissions(target, std::filesystem::perms::owner_read | std::filesystem::perms::owner_write,
                                 std::filesystem::perm_options::add);
    return target;
}

}  // namespace kestravon::test
