#pragma once
// The program's only window: the path of the database, the key box and the commands that generate a
// key, protect and unprotect the database, and choose it in the open-file dialog.
#include <QWidget>
#include <memory>
#include <string>

#include "Prompter.h"
#include "protect/ProtectedHead.h"

class QComboBox;
class QGroupBox;
class QLabel;
class QPlainTextEdit;
class QPushButton;

namespace kestravon {

class cInifile;
class EditTextWatcher;

// What the window uses of the world outside it. Tests put their own in place; whatever is left empty
// is the real thing.
struct WindowServices {
    Prompter* prompter = nullptr;       // real message boxes when empty
    std::u16string executableFolder;    // the running program's folder when empty
};

class frmMain : public QWidget {
    Q_OBJECT

public:
    explicit frmMain(WindowServices services = {}, QWidget* parent = nullptr);
    ~frmMain() override;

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
    void Form_Load();
    void fillRecentList();
    cInifile& recentListSettings();

    std::unique_ptr<Prompter> ownPrompter_;
    Prompter* prompter_;
    std::u16string executableFolder_;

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
    std::unique_ptr<cInifile> iniSettings;  // the recent databases in set.ini; made when first needed
    EditTextWatcher* cmbPathEdits_ = nullptr;
};

}  // namespace kestravon
