#pragma once
// Stands in for the open-file dialog: keeps every record it was shown and gives back the files that
// the test chose for it, as the system dialog would write them into the record's buffers.
#include <cstdint>
#include <deque>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "OpenDialogBackend.h"

namespace kestravon {

// Shows a record field by field when a comparison fails; zero bytes as \0.
void PrintTo(const OpenFileRecord& record, std::ostream* out);

}  // namespace kestravon

namespace kestravon::test {

// The record that the open button gives the dialog: the Access databases listed first, opening in this folder.
OpenFileRecord databaseDialogRecord(std::u16string initialFolder);

class FakeOpenDialog final : public OpenDialogBackend {
public:
    struct Choice {
        std::u16string path;
        std::u16string title;  // the name without its folder
        std::int32_t flagsAdded = 0;
    };

    // The next dialog gives back this file; a dialog with no choice left is cancelled.
    void chooseNext(Choice choice) { choices_.push_back(std::move(choice)); }
    void cancelNext() { choices_.push_back(std::nullopt); }

    bool show(OpenFileRecord& record) override;

    const std::vector<OpenFileRecord>& shown() const { return shown_; }
    const OpenFileRecord& last() const { return shown_.back(); }

private:
    std::deque<std::optional<Choice>> choices_;
    std::vector<OpenFileRecord> shown_;
};

}  // namespace kestravon::test
