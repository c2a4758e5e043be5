#pragma once
// The program's only window: the path of the database, the key box and the commands that generate a
// key, protect and unprotect the database, and choose it in the open-file dialog.
#include <QWidget>
#include <memory>
#include <optional>
#include <string>

#include "Prompter.h"
#include "platform/DirectorySearch.h"
#include "platform/UserFolders.h"
#include "protect/ProtectedHead.h"

class QComboBox;
class QGroupBox;
class QLabel;
class QPlainTextEdit;
class QPushButton;

namespace kestravon {

class cInifile;
class EditTextWatcher;
class OneLineValidator;
class OpenDialogBackend;
class RandomSource;

// What the window uses of the world outside it. Tests put their own in place; whatever is left empty
// is the real thing.
struct WindowServices {
    Prompter* prompter = nullptr;             // real message boxes when empty
    std::u16string executableFolder;          // the running program's folder when empty
    RandomSource* random = nullptr;           // the system's cryptographic generator when empty
    OpenDialogBackend* openDialog = nullptr;  // Qt's file dialog when empty
    std::optional<UserFolders> user;          // the user's folders from the environment when empty
};

class frmMain : public QWidget {
    Q_OBJECT

public:
    explicit frmMain(WindowServices services = {}, QWidget* parent = nullptr);
    ~frmMain() override;

    // The folder part of a path, up to and including its last separator; "" when it has none.
    static std::u16string ExtractPath(const std::u16string& strFName, char16_t separator = kFolderSeparator);

protected:
    void showEvent(QShowEvent* event) override;

private slots:
    void CmdGenerate2_Click();
    void cmdEncode_Click();
    void CmdDecode_Click();
    void cmdOpen_Click();
    void cmbPath_Change();

private:
    void createControls();
    void placeControls();
    void setTabChain();
    void connectHandlers();
    void runHeadCommand(HeadDirection direction);
    void setAccessibleNames();
    void Form_Load();
    void fillRecentList();
    void setPathText(const QString& text);
    void keepPathText(const QString& text, int cursorPosition);
    cInifile& recentListSettings();

    std::unique_ptr<Prompter> ownPrompter_;
    Prompter* prompter_;
    std::u16string executableFolder_;
    std::unique_ptr<RandomSource> ownRandom_;
    RandomSource* random_;
    std::unique_ptr<OpenDialogBackend> ownOpenDialog_;
    OpenDialogBackend* openDialog_;
    UserFolders user_;
    std::u16string firstDialogFolder_;  // the executable's folder, or the home folder of an installed copy

    QLabel* Label1 = nullptr;
    QComboBox* cmbPath = nullptr;
    QPushButton* cmdOpen = nullptr;
    QGroupBox* Frame4 = nullptr;
    QLabel* Label3 = nullptr;
    QPlainTextEdit* txtKeyHex = nullptr;
    QPushButton* CmdGenerate2 = nullptr;
    QPushButton* cmdEncode = nullptr;
    QPushButton* CmdDecode = nullptr;
    QLabel* Label2 = nullptr;
    QLabel* Label4 = nullptr;
    QLabel* Label5 = nullptr;
    QLabel* Label6 = nullptr;
    QLabel* Label7 = nullptr;
    QLabel* Label8 = nullptr;
    QLabel* Label9 = nullptr;

    std::u16string strLastFolder;  // where the open-file dialog starts; never saved
    const std::u16string& settingsPath();
    std::optional<std::u16string> settingsPath_;  // set.ini: decided once (SettingsLocation.h)
    std::unique_ptr<cInifile> iniSettings;        // the recent databases in set.ini; made when first needed
    EditTextWatcher* cmbPathEdits_ = nullptr;
    OneLineValidator* cmbPathLines_ = nullptr;
};

}  // namespace kestravon
