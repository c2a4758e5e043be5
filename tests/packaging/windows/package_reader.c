/* Reads for the package tests what Windows holds about an installed package, as UTF-8 lines:
     package_reader uninstall-entries NAME   each entry of Programs and Features shown as NAME, in both
                                            views of the registry: its key, then NAME=VALUE lines
     package_reader system-path             the PATH of the system, as the registry keeps it
     package_reader msi-query PACKAGE SQL   the first field of each row, as Windows Installer reads it */
#include <windows.h>
// after windows.h, which they need
#include <fcntl.h>
#include <io.h>
#include <msi.h>
#include <msiquery.h>
#include <stdio.h>
#include <string.h>
#include <wchar.h>

// Converts the whole text before writing, so text needing more than 8192 bytes with its terminator
// makes the conversion return 0 and nothing is written.
static void print(const wchar_t* text) {
    char bytes[8192];
    const int size = WideCharToMultiByte(CP_UTF8, 0, text, -1, bytes, sizeof bytes, NULL, NULL);
    // The length -1 above has the terminator converted and counted too: "PATH" gives 5 and 4 bytes
    // are written, empty text gives 1 and none are.
    if (size > 0) fwrite(bytes, 1, (size_t)size - 1, stdout);
}

static void print_line(const wchar_t* name, const wchar_t* value) {
    print(name);
    print(L"=");
    print(value);
    print(L"\n");
}

// Writes no line for a value that is missing or larger than 8190 bytes, so the caller sees only
// the values that could be read.
static void print_value(HKEY key, const wchar_t* name) {
    wchar_t text[4096];
    // One character is held back because the registry may keep a string without its terminator; a
    // full read of 8190 bytes puts the added one at index 4095, the last.
    DWORD type = 0, size = sizeof text - sizeof(wchar_t);
    if (RegQueryValueExW(key, name, NULL, &type, (BYTE*)text, &size) != ERROR_SUCCESS) return;
    if (type == REG_DWORD) {
        DWORD number = 0;
        // The buffer holds the raw number first and its decimal text next, so the number is copied
        // out before the buffer is overwritten.
        memcpy(&number, text, sizeof number);
        swprintf(text, 64, L"%lu", (unsigned long)number);
    } else {
        text[size / sizeof(wchar_t)] = L'\0';
    }
    print_line(name, text);
}

// Finding no entry is not an error: the output is then empty and the status still 0.
static int uninstall_entries(const wchar_t* display_name) {
    static const wchar_t* const kValues[] = {L"DisplayVersion", L"Publisher",       L"Comments",   L"EstimatedSize",
                                             L"NoModify",       L"UninstallString", L"DisplayIcon"};
    // Named outright, so that both views are read whether this program is built for 32 or 64 bits.
    static const REGSAM kViews[] = {KEY_WOW64_64KEY, KEY_WOW64_32KEY};
    int found = 0;
    size_t view;
    for (view = 0; view < sizeof kViews / sizeof kViews[0]; ++view) {
        HKEY uninstall;
        DWORD index;
        wchar_t subkey[256];
        if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, L"Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall", 0,
                          KEY_READ | kViews[view], &uninstall) != ERROR_SUCCESS) {
            continue;
        }
        for (index = 0;; ++index) {
            // Both sizes are set anew for each entry, since the calls replace them with the length
            // they found; this one counts characters, the one for the name bytes.
            DWORD length = sizeof subkey / sizeof subkey[0];
            wchar_t name[512];
            DWORD size = sizeof name - sizeof(wchar_t);
            HKEY entry;
            size_t i;
            if (RegEnumKeyExW(uninstall, index, subkey, &length, NULL, NULL, NULL, NULL) != ERROR_SUCCESS) break;
            // The subkey is opened in the same view as its parent, or the lookup could land in the
            // other one.
            if (RegOpenKeyExW(uninstall, subkey, 0, KEY_READ | kViews[view], &entry) != ERROR_SUCCESS) continue;
            if (RegQueryValueExW(entry, L"DisplayName", NULL, NULL, (BYTE*)name, &size) == ERROR_SUCCESS) {
                name[size / sizeof(wchar_t)] = L'\0';
                if (wcscmp(name, display_name) == 0) {
                    ++found;
                    print_line(L"entry", subkey);
                    for (i = 0; i < sizeof kValues / sizeof kValues[0]; ++i) print_value(entry, kValues[i]);
                }
            }
            RegCloseKey(entry);
        }
        RegCloseKey(uninstall);
    }
    return 0;
}

// The value is read without expansion, so a part such as %SystemRoot% is printed as it stands.
static int system_path(void) {
    HKEY environment;
    if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, L"System\\CurrentControlSet\\Control\\Session Manager\\Environment", 0,
                      KEY_READ, &environment) != ERROR_SUCCESS) {
        return 1;
    }
    print_value(environment, L"PATH");
    RegCloseKey(environment);
    return 0;
}

static int msi_query(const wchar_t* package, const wchar_t* sql) {
    MSIHANDLE database = 0, view = 0, record = 0;
    if (MsiOpenDatabaseW(package, (LPCWSTR)MSIDBOPEN_READONLY, &database) != ERROR_SUCCESS) return 1;
    if (MsiDatabaseOpenViewW(database, sql, &view) != ERROR_SUCCESS || MsiViewExecute(view, 0) != ERROR_SUCCESS) {
        MsiCloseHandle(database);
        return 1;
    }
    while (MsiViewFetch(view, &record) == ERROR_SUCCESS) {
        wchar_t text[4096];
        // Counted in characters, unlike the registry sizes above, and reset for each row because
        // the call overwrites it.
        DWORD size = sizeof text / sizeof text[0];
        if (MsiRecordGetStringW(record, 1, text, &size) == ERROR_SUCCESS) {
            print(text);
            print(L"\n");
        }
        // Each fetch hands out a new record handle, so it is closed before the next.
        MsiCloseHandle(record);
    }
    MsiCloseHandle(view);
    MsiCloseHandle(database);
    return 0;
}

int wmain(int argc, wchar_t** argv) {
    // Binary mode keeps the C runtime from turning each "\n" into "\r\n", so the UTF-8 bytes go
    // out unchanged.
    _setmode(_fileno(stdout), _O_BINARY);
    if (argc == 3 && wcscmp(argv[1], L"uninstall-entries") == 0) return uninstall_entries(argv[2]);
    if (argc == 2 && wcscmp(argv[1], L"system-path") == 0) return system_path();
    if (argc == 4 && wcscmp(argv[1], L"msi-query") == 0) return msi_query(argv[2], argv[3]);
    fprintf(stderr, "usage: package_reader uninstall-entries NAME | system-path | msi-query PACKAGE SQL\n");
    return 2;
}
