#include "FakeOpenDialog.h"

#include <algorithm>

#include "platform/Utf8.h"

namespace kestravon {

void PrintTo(const OpenFileRecord& record, std::ostream* out) {
    auto text = [](const std::optional<std::u16string>& field) {
        if (!field) return std::string("null");
        std::string shown = "\"";
        for (const char16_t unit : *field) {
            shown += unit == u'\0' ? std::string("\\0") : toUtf8(std::u16string_view(&unit, 1));
        }
        return shown + "\"";
    };
    *out << "{lStructSize " << record.lStructSize << ", hwndOwner " << record.hwndOwner << ", hInstance "
         << record.hInstance << ", lpstrFilter " << text(record.lpstrFilter) << ", lpstrCustomFilter "
         << text(record.lpstrCustomFilter) << ", nMaxCustFilter " << record.nMaxCustFilter << ", nFilterIndex "
         << record.nFilterIndex << ", lpstrFile " << text(record.lpstrFile) << ", nMaxFile " << record.nMaxFile
         << ", lpstrFileTitle " << text(record.lpstrFileTitle) << ", nMaxFileTitle " << record.nMaxFileTitle
         << ", lpstrInitialDir " << text(record.lpstrInitialDir) << ", lpstrTitle " << text(record.lpstrTitle)
         << ", Flags " << record.Flags << ", nFileOffset " << record.nFileOffset << ", nFileExtension "
         << record.nFileExtension << ", lpstrDefExt " << text(record.lpstrDefExt) << ", lCustData " << record.lCustData
         << ", lpfnHook " << record.lpfnHook << ", lpTemplateName " << text(record.lpTemplateName) << "}";
}

}  // namespace kestravon

namespace kestravon::test {
namespace {

void overwrite(std::optional<std::u16string>& buffer, const std::u16string& text) {
    if (!buffer) return;
    std::fill(std::copy(text.begin(), text.end(), buffer->begin()), buffer->end(), u'\0');
}

}  // namespace

OpenFileRecord databaseDialogRecord(std::u16string initialFolder) {
    using namespace std::string_literals;
    return {
        .lStructSize = 76,
        .lpstrFilter = u"Файлы БД MS Access (*.mdb)\0*.mdb;*.accdb\0Все файлы (*.*)\0*.*\0\0"s,
        .nFilterIndex = 1,
        .lpstrFile = std::u16string(260, u'\0'),
        .nMaxFile = 260,
        .lpstrFileTitle = std::u16string(260, u'\0'),
        .nMaxFileTitle = 260,
        .lpstrInitialDir = std::move(initialFolder),
        .lpstrTitle = u"Укажите, где расположен файл БД",
        .Flags = 6152,
    };
}

bool FakeOpenDialog::show(OpenFileRecord& record) {
    shown_.push_back(record);
    const std::optional<Choice> choice = choices_.empty() ? std::nullopt : choices_.front();
    if (!choices_.empty()) choices_.pop_front();
    if (!choice) {
        // What a cancelled dialog leaves in the record must not matter.
        overwrite(record.lpstrFile, u"left over");
        overwrite(record.lpstrFileTitle, u"left over");
        record.Flags |= 0x1;
        return false;
    }
    overwrite(record.lpstrFile, choice->path);
    overwrite(record.lpstrFileTitle, choice->title);
    record.Flags |= choice->flagsAdded;
    return true;
}

}  // namespace kestravon::test
