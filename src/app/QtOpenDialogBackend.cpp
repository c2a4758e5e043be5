#include "QtOpenDialogBackend.h"

#include <algorithm>

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QHeaderView>
#include <QListView>
#include <QScreen>
#include <QSplitter>
#include <QStringList>
#include <QTreeView>

#include "QtText.h"
#include "RussianFileDetails.h"
#include "modOpenFile.h"

namespace kestravon {
namespace {

QString textOf(std::u16string_view text) { return fromU16(TrimAtNull(text)); }

// A pattern as the dialog matches it: on this platform "*.*" would miss names without a dot, yet it
// means every file.
QString dialogPattern(const QString& pattern) {
    return pattern == QStringLiteral("*.*") ? QStringLiteral("*") : pattern;
}

// A Qt name filter that shows the description as it is: the appended "(patterns)" is what Qt matches
// with, and HideNameFilterDetails keeps it out of sight.
QString nameFilter(const QString& description, const QString& patterns) {
    QStringList dialogPatterns;
    for (const QString& pattern : patterns.split(u';', Qt::SkipEmptyParts)) {
        if (!pattern.trimmed().isEmpty()) dialogPatterns << dialogPattern(pattern.trimmed());
    }
    return description + QStringLiteral(" (") + dialogPatterns.join(u' ') + u')';
}

// Description and pattern pairs, each part ended by a zero byte and the list by one more. A
// description without its pattern is dropped.
QStringList nameFilters(const std::u16string& filter) {
    QStringList filters;
    std::size_t at = 0;
    auto nextPart = [&] {
        const std::size_t end = std::min(filter.find(u'\0', at), filter.size());
        const QString part = fromU16(filter.substr(at, end - at));
        at = end + 1;
        return part;
    };
    while (at < filter.size() && filter[at] != u'\0') {
        const QString description = nextPart();
        if (at >= filter.size()) break;
        filters << nameFilter(description, nextPart());
    }
    return filters;
}

void setFileTypes(QFileDialog& dialog, const OpenFileRecord& record) {
    if (!record.lpstrFilter) return;
    const QStringList filters = nameFilters(*record.lpstrFilter);
    if (filters.isEmpty()) return;
    dialog.setOption(QFileDialog::HideNameFilterDetails);
    dialog.setNameFilters(filters);
    const qsizetype selected =
        record.nFilterIndex >= 1 && record.nFilterIndex <= filters.size() ? record.nFilterIndex - 1 : 0;
    dialog.selectNameFilter(filters[selected]);
}

// Widens the dialog, as far as the screen allows, so that its places and the columns of its list show whole.
void fitToItsColumns(QFileDialog& dialog, QTreeView& view) {
    auto* places = dialog.findChild<QListView*>(QStringLiteral("sidebar"));
    auto* splitter = dialog.findChild<QSplitter*>(QStringLiteral("splitter"));
    int wanted = view.header()->length() - view.viewport()->width();
    if (places != nullptr && splitter != nullptr && splitter->sizes().size() == 2) {
        const int placesWanted = places->sizeHintForColumn(0) + places->frameWidth() * 2 + 4;
        const QList<int> sizes = splitter->sizes();
        if (placesWanted > sizes[0]) {
            wanted += placesWanted - sizes[0];
            splitter->setSizes({placesWanted, sizes[1]});
        }
    }
    if (wanted <= 0) return;
    const QScreen* screen = dialog.screen();
    const int widest = screen != nullptr ? screen->availableGeometry().width() : dialog.width() + wanted;
    dialog.resize(std::min(dialog.width() + wanted, widest), dialog.height());
}

// Russian sizes, dates and folder types, in columns wide enough for them once the folder is read.
void showRussianDetails(QFileDialog& dialog) {
    dialog.setProxyModel(new RussianFileDetails(&dialog));
    auto* files = dialog.findChild<QFileSystemModel*>();
    auto* view = dialog.findChild<QTreeView*>(QStringLiteral("treeView"));
    if (files == nullptr || view == nullptr) return;
    QObject::connect(files, &QFileSystemModel::directoryLoaded, view, [&dialog, view] {
        for (int column = 1; column < view->model()->columnCount(view->rootIndex()); ++column) {
            view->resizeColumnToContents(column);
        }
        fitToItsColumns(dialog, *view);
    });
}

void describe(QFileDialog& dialog, const OpenFileRecord& record) {
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    showRussianDetails(dialog);
    dialog.setFileMode(record.Flags & OpenFileFlag::FileMustExist ? QFileDialog::ExistingFile : QFileDialog::AnyFile);
    if (record.lpstrTitle) dialog.setWindowTitle(textOf(*record.lpstrTitle));
    if (record.lpstrInitialDir) dialog.setDirectory(textOf(*record.lpstrInitialDir));
    if (record.lpstrDefExt) dialog.setDefaultSuffix(textOf(*record.lpstrDefExt));
    setFileTypes(dialog, record);
    if (record.lpstrFile) {
        const QString shownName = textOf(*record.lpstrFile);
        if (!shownName.isEmpty()) dialog.selectFile(shownName);
    }
}

// Puts text into a buffer of the record as the system dialog would: followed by zero units to the
// buffer's end, and refused when it does not fit with its terminating zero.
bool putInBuffer(std::optional<std::u16string>& buffer, std::int32_t capacity, const QString& text) {
    if (!buffer) return true;
    const std::u16string units = toU16(text);
    const std::size_t room = std::min(buffer->size(), static_cast<std::size_t>(std::max(capacity, 0)));
    if (units.size() >= room) return false;
    std::fill(std::copy(units.begin(), units.end(), buffer->begin()), buffer->end(), u'\0');
    return true;
}

}  // namespace

bool QtOpenDialogBackend::show(OpenFileRecord& record) {
    QWidget* owner = record.hwndOwner != 0 ? QWidget::find(static_cast<WId>(record.hwndOwner)) : nullptr;
    QFileDialog dialog(owner);
    describe(dialog, record);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return false;

    const QString chosen = dialog.selectedFiles().constFirst();
    if (!record.lpstrFile) return false;
    return putInBuffer(record.lpstrFile, record.nMaxFile, QDir::toNativeSeparators(chosen)) &&
           putInBuffer(record.lpstrFileTitle, record.nMaxFileTitle, QFileInfo(chosen).fileName());
}

}  // namespace kestravon
