#pragma once
// Crossing between Qt's strings and the core's: 16-bit text as std::u16string, paths as the
// file system's bytes.
#include <QFile>
#include <QString>
#include <string>

namespace kestravon {

inline std::u16string toU16(const QString& text) {
    return {reinterpret_cast<const char16_t*>(text.utf16()), static_cast<std::size_t>(text.size())};
}

inline QString fromU16(const std::u16string& text) {
    return QString::fromUtf16(text.data(), static_cast<qsizetype>(text.size()));
}

inline std::string toFileSystemPath(const QString& path) { return QFile::encodeName(path).toStdString(); }

inline QString fromFileSystemPath(const std::string& path) { return QFile::decodeName(path.c_str()); }

}  // namespace kestravon
