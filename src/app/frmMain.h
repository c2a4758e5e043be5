#pragma once
// The program's only window on Qt: the path of the database, the key box and the commands that generate a
// key, protect and unprotect the database, and choose it in the open-file dialog. What each event does is
// the form's (MainForm.h); this window builds and places Qt's controls, forwards their events and shows
// what the form tells it.
#include <QWidget>
#include <memory>
#include <optional>
#include <string>

#include "FormLayout.h"
#include "FormView.h"
#include "Prompter.h"
#include "platform/UserFolders.h"

class QComboBox;
class QGroupBox;
class QLabel;
class QPlainTextEdit;
class QPushButton;

namespace kestravon {

class EditTextWatcher;
class MainForm;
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

class frmMain : public QWidget, private FormView {
    Q_OBJECT

public:
    explicit frmMain(WindowServices services = {}, QWidget* parent = nullptr);
    ~frmMain() override;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void createControls();
    void placeControls();
    void setTabChain();
    void connectHandlers();
    void setAccessibleNames();

    // What the form reads and sets of the controls.
    std::u16string pathText() const override;
    void assignPathText(const std::u16string& text) override;
    void fillPathList(const std::vector<std::u16string>& items) override;
    std::size_t pathCaret() const override;
    void restorePathText(const std::u16string& text, std::size_t caret) override;
    std::u16string keyText() const override;
    void setKeyText(const std::u16string& text) override;

    std::unique_ptr<Prompter> ownPrompter_;
    std::unique_ptr<OpenDialogBackend> ownOpenDialog_;
    std::unique_ptr<MainForm> form_;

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

    EditTextWatcher* cmbPathEdits_ = nullptr;
    OneLineValidator* cmbPathLines_ = nullptr;
};

}  // namespace kestravon
