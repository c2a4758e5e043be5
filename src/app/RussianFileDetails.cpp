#include "RussianFileDetails.h"

#include <QDateTime>
#include <QFileSystemModel>
#include <QLocale>
#include <array>

#include "text/CountedText.h"

namespace kestravon {
namespace {

// The columns of QFileSystemModel.
enum Column { Name = 0, Size = 1, Type = 2, Modified = 3 };

QLocale russian() { return QLocale(QLocale::Russian, QLocale::Russia); }

}  // namespace

QString russianFileSize(qint64 bytes) {
    constexpr std::array<const char*, 5> kUnits = {"КБ", "МБ", "ГБ", "ТБ", "ПБ"};
    if (bytes < 1024) {
        return QString::fromStdString(
            counted(static_cast<std::uint64_t>(std::max<qint64>(bytes, 0)), kBytes, Language::Russian));
    }
    double value = static_cast<double>(bytes) / 1024;
    std::size_t unit = 0;
    while (value >= 1024 && unit + 1 < kUnits.size()) {
        value /= 1024;
        ++unit;
    }
    return russian().toString(value, 'f', 1) + u' ' + QString::fromUtf8(kUnits[unit]);
}

QVariant RussianFileDetails::data(const QModelIndex& index, int role) const {
    const auto* files = qobject_cast<const QFileSystemModel*>(sourceModel());
    if (role != Qt::DisplayRole || files == nullptr || !index.isValid()) return QIdentityProxyModel::data(index, role);
    const QModelIndex source = mapToSource(index);
    switch (source.column()) {
        case Size:
            if (files->isDir(source)) break;
            return russianFileSize(files->size(source));
        case Type:
            if (files->isDir(source)) return QStringLiteral("Папка");
            break;
        case Modified: return russian().toString(files->lastModified(source), QLocale::ShortFormat);
        default: break;
    }
    return QIdentityProxyModel::data(index, role);
}

}  // namespace kestravon
