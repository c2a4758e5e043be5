#pragma once
// The behaviour of the program's only window, frmMain, whatever toolkit shows it: what happens on each
// of its events (the recent list in the path box, the open-file dialog, key generation, protect and
// unprotect with their questions and messages). A window builds and places the controls, gives the form
// a FormView over them and forwards each event to its handler here.
#include <memory>
#include <optional>
#include <string>

#include "FormView.h"
#include "OpenDialogBackend.h"
#include "Prompter.h"
#include "platform/DirectorySearch.h"
#include "platform/UserFolders.h"
#include "protect/ProtectedHead.h"

namespace kestravon {

class cInifile;
class RandomSource;

// What the form uses of the world outside it besides its window. Whatever is left empty is the real
// thing.
struct FormSurroundings {
    RandomSource* random = nullptr;   // the system's cryptographic generator when empty
    std::u16string executableFolder;  // the running program's folder when empty
    std::optional<UserFolders> user;  // the user's folders as the system names them when empty
};

class MainForm {
public:
    MainForm(FormView& view, Prompter& prompter, OpenDialogBackend& openDialog, FormSurroundings surroundings = {});
    ~MainForm();
    MainForm(const MainForm&) = delete;
    MainForm& operator=(const MainForm&) = delete;

    // Once, before the window first shows: fills the path box's list from set.ini.
    void Form_Load();
    // Each change of the path box's text, typed or assigned: records a path that names an ordinary file.
    void cmbPath_Change();
    // Lets the user choose the database in the open-file dialog.
    void cmdOpen_Click();
    // Puts a new key into the key box.
    void CmdGenerate2_Click();
    // Protect and unprotect the database named in the path box with the key in the key box.
    void cmdEncode_Click();
    void CmdDecode_Click();

    // The folder part of a path, up to and including its last separator; "" when it has none.
    static std::u16string ExtractPath(const std::u16string& strFName, char16_t separator = kFolderSeparator);

private:
    void runHeadCommand(HeadDirection direction);
    void fillRecentList();
    cInifile& recentListSettings();
    const std::u16string& settingsPath();
    void tellFailure(const std::string& text);

    FormView& view_;
    Prompter& prompter_;
    OpenDialogBackend& openDialog_;
    std::unique_ptr<RandomSource> ownRandom_;
    RandomSource& random_;
    std::u16string executableFolder_;
    UserFolders user_;
    std::u16string firstDialogFolder_;  // the executable's folder, or the user's own one for an installed copy

    std::u16string strLastFolder;                 // where the open-file dialog starts; never saved
    std::optional<std::u16string> settingsPath_;  // set.ini: decided once (SettingsLocation.h)
    std::unique_ptr<cInifile> iniSettings;        // the recent databases in set.ini; made when first needed
};

}  // namespace kestravon
