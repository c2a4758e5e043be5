#pragma once
// The details that Qt's file dialog shows of each file, in Russian whatever the system's locale: Qt's own
// model takes sizes ("4.88 KiB"), dates ("4 Jan 2027") and the type of a folder ("Folder") from the
// system's locale or leaves them untranslated. This proxy gives the Russian ones: "4,9 КБ", "512 байт",
// "04.01.2027 22:00", "Папка"; everything else passes as the model gives it.
#include <QIdentityProxyModel>

namespace kestravon {

class RussianFileDetails final : public QIdentityProxyModel {
public:
    using QIdentityProxyModel::QIdentityProxyModel;

    QVariant data(const QModelIndex& index, int role) const override;
};

// A size as the Russian details give it: bytes counted ("1 байт", "512 байт"), larger sizes in binary
// kilobytes and beyond with one decimal ("4,9 КБ", "1,5 ГБ").
QString russianFileSize(qint64 bytes);

}  // namespace kestravon
