#include "frmMain.h"

#include <QApplication>
#include <QComboBox>
#include <QFont>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

#include "EditTextWatcher.h"
#include "OneLineText.h"
#include "PrompterQuestions.h"
#include "QtOpenDialogBackend.h"
#include "QtText.h"
#include "WindowIcon.h"
#include "WindowLanguage.h"
#include "modOpenFile.h"
#include "platform/DirectorySearch.h"
#include "platform/ExecutableFolder.h"
#include "platform/RandomSource.h"
#include "platform/Utf8.h"
#include "protect/CommandText.h"
#include "protect/FailureText.h"
#include "protect/HeadCommand.h"
#include "protect/key/DerivedKey.h"
#include "protect/key/KeyGeneration.h"
#include "settings/ExactValue.h"
#include "settings/SettingsLocation.h"
#include "settings/cInifile.h"
#include "text/SystemFailureText.h"

namespace kestravon {
namespace {

constexpr int kTwipsPerInch = 1440;
constexpr int kRecentPaths = 10;  // keys "0" (newest) to "9" of section List in set.ini

struct TwipRect {
    int left, top, width, height;
};

// Positions and sizes in twips, relative to each control's container.
constexpr TwipRect kClientArea{0, 0, 10050, 5985};
constexpr TwipRect kLabel1{120, 120, 855, 255};
constexpr TwipRect kCmbPath{1080, 120, 7935, 315};
constexpr TwipRect kCmdOpen{9120, 120, 855, 255};
constexpr TwipRect kFrame4{120, 480, 9855, 3615};
constexpr TwipRect kLabel3{120, 240, 495, 255};
constexpr TwipRect kTxtKeyHex{840, 240, 8895, 2895};
constexpr TwipRect kCmdGenerate2{840, 3240, 1335, 255};
constexpr TwipRect kCmdEncode{2280, 3240, 1335, 255};
constexpr TwipRect kCmdDecode{3720, 3240, 1335, 255};
constexpr int kInstructionLeft = 120;
constexpr int kInstructionTop = 4200;
constexpr int kInstructionStep = 240;
constexpr int kInstructionWidth = 9735;
constexpr int kInstructionHeight = 255;

int twipsToPixels(int twips, int dotsPerInch) { return (twips * dotsPerInch + kTwipsPerInch / 2) / kTwipsPerInch; }

void placeInTwips(QWidget* widget, const TwipRect& rect) {
    const int dpiX = widget->logicalDpiX();
    const int dpiY = widget->logicalDpiY();
    widget->setGeometry(twipsToPixels(rect.left, dpiX), twipsToPixels(rect.top, dpiY), twipsToPixels(rect.width, dpiX),
                        twipsToPixels(rect.height, dpiY));
}

QLabel* makeLabel(const char* name, const QString& text, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    label->setObjectName(QString::fromLatin1(name));
    label->setTextFormat(Qt::PlainText);
    return label;
}

QPushButton* makeButton(const char* name, const QString& text, QWidget* parent) {
    auto* button = new QPushButton(text, parent);
    button->setObjectName(QString::fromLatin1(name));
    button->setAutoDefault(false);  // Enter in the key box starts a new line, never a command
    button->setDefault(false);
    return button;
}

// The controls' sizes were laid out for an 8-point face: the default face at that size keeps every
// text inside its control.
QFont windowFont() {
    QFont font = QApplication::font();
    font.setPointSizeF(8.25);
    return font;
}

QFont keyBoxFont() {
    QFont font(QStringLiteral("Courier New"));
    font.setFamilies({QStringLiteral("Courier New"), QStringLiteral("Liberation Mono"),
                      QStringLiteral("DejaVu Sans Mono"), QStringLiteral("monospace")});
    font.setStyleHint(QFont::TypeWriter);
    font.setPointSizeF(8.25);
    return font;
}

std::u16string recentKey(int index) { return std::u16string(1, static_cast<char16_t>(u'0' + index)); }

}  // namespace

frmMain::frmMain(WindowServices services, QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                          Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint),
      ownPrompter_(services.prompter ? nullptr : std::make_unique<MessageBoxPrompter>(this)),
      prompter_(services.prompter ? services.prompter : ownPrompter_.get()),
      executableFolder_(services.executableFolder.empty() ? executableFolder() : services.executableFolder),
      ownRandom_(services.random ? nullptr : std::make_unique<SystemRandomSource>()),
      random_(services.random ? services.random : ownRandom_.get()),
      ownOpenDialog_(services.openDialog ? nullptr : std::make_unique<QtOpenDialogBackend>()),
      openDialog_(services.openDialog ? services.openDialog : ownOpenDialog_.get()),
      user_(services.user ? *services.user : userFoldersFromEnvironment()),
      firstDialogFolder_(fromUtf8(firstDialogFolder(toUtf8(executableFolder_), user_))) {
    setObjectName(QStringLiteral("frmMain"));
    setWindowTitle(QStringLiteral("Защита БД"));
    setWindowIcon(windowIcon16());
    setFont(windowFont());
    createControls();
    placeControls();
    setTabChain();
    setAccessibleNames();
    connectHandlers();
    CmdGenerate2->setFocus();
    Form_Load();
}

frmMain::~frmMain() = default;

// Styles draw the focus only once the keyboard has moved it, and showing a window forgets that it has; the
// user must see where the focus starts before pressing a key.
void frmMain::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    setAttribute(Qt::WA_KeyboardFocusChange);
}

void frmMain::createControls() {
    Label1 = makeLabel("Label1", QStringLiteral("путь к БД"), this);
    cmbPath = new QComboBox(this);
    cmbPath->setObjectName(QStringLiteral("cmbPath"));
    cmbPath->setEditable(true);
    cmbPath->setInsertPolicy(QComboBox::NoInsert);
    cmdOpen = makeButton("cmdOpen", QStringLiteral("открыть"), this);

    Frame4 = new QGroupBox(QStringLiteral("шифровать"), this);
    Frame4->setObjectName(QStringLiteral("Frame4"));
    Label3 = makeLabel("Label3", QStringLiteral("HEX"), Frame4);
    txtKeyHex = new QPlainTextEdit(Frame4);
    txtKeyHex->setObjectName(QStringLiteral("txtKeyHex"));
    txtKeyHex->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    txtKeyHex->setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    txtKeyHex->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    txtKeyHex->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    txtKeyHex->setTabChangesFocus(true);
    txtKeyHex->setFont(keyBoxFont());
    CmdGenerate2 = makeButton("CmdGenerate2", QStringLiteral("сгенерировать"), Frame4);
    cmdEncode = makeButton("cmdEncode", QStringLiteral("шифровать"), Frame4);
    CmdDecode = makeButton("CmdDecode", QStringLiteral("расшифровать"), Frame4);

    Label2 = makeLabel("Label2", QStringLiteral("1. Сохраняйте резервную копию БД"), this);
    Label4 = makeLabel("Label4", QStringLiteral("2. Выберите защижаемую БД нажав кнопку 'открыть'"), this);
    Label5 =
        makeLabel("Label5", QStringLiteral("3. Нажмите кнопку 'сгенерировать', чтобы программа создала ключ"), this);
    Label6 = makeLabel("Label6", QStringLiteral("4. Нажмите кнопку 'шифровать', чтобы программа зашифровала БД"), this);
    Label7 = makeLabel("Label7",
                       QStringLiteral("5. Сохраните ключ, чтобы в дальнейшем была возможность расшифровать БД"), this);
    Label8 =
        makeLabel("Label8", QStringLiteral("6. Добавьте строковое значение ключа в программу, работающую с БД"), this);
    Label9 = makeLabel(
        "Label9",
        QStringLiteral("7. Чтобы расшифровать БД откройте её файл, введите ключ и нажмите кнопку 'расшифровать'"),
        this);
}

void frmMain::placeControls() {
    const int dpiX = logicalDpiX();
    const int dpiY = logicalDpiY();
    setFixedSize(twipsToPixels(kClientArea.width, dpiX), twipsToPixels(kClientArea.height, dpiY));

    placeInTwips(Label1, kLabel1);
    placeInTwips(cmbPath, kCmbPath);
    placeInTwips(cmdOpen, kCmdOpen);
    placeInTwips(Frame4, kFrame4);
    placeInTwips(Label3, kLabel3);
    placeInTwips(txtKeyHex, kTxtKeyHex);
    placeInTwips(CmdGenerate2, kCmdGenerate2);
    placeInTwips(cmdEncode, kCmdEncode);
    placeInTwips(CmdDecode, kCmdDecode);

    QLabel* const instructions[] = {Label2, Label4, Label5, Label6, Label7, Label8, Label9};
    int top = kInstructionTop;
    for (QLabel* label : instructions) {
        placeInTwips(label, {kInstructionLeft, top, kInstructionWidth, kInstructionHeight});
        top += kInstructionStep;
    }
}

void frmMain::setTabChain() {
    QWidget::setTabOrder(CmdGenerate2, txtKeyHex);
    QWidget::setTabOrder(txtKeyHex, cmdEncode);
    QWidget::setTabOrder(cmdEncode, CmdDecode);
    QWidget::setTabOrder(CmdDecode, cmdOpen);
    QWidget::setTabOrder(cmdOpen, cmbPath);
}

// What a screen reader says for each box: the text of its label. A box inside the frame would otherwise be
// named after the frame, as the key box after "шифровать", and the path box would have no name at all.
void frmMain::setAccessibleNames() {
    Label1->setBuddy(cmbPath);
    cmbPath->setAccessibleName(Label1->text());
    cmbPath->lineEdit()->setAccessibleName(Label1->text());
    Label3->setBuddy(txtKeyHex);
    txtKeyHex->setAccessibleName(Label3->text());
    txtKeyHex->setAccessibleDescription(QStringLiteral("ключ: 1 024 шестнадцатеричные цифры"));
}

void frmMain::connectHandlers() {
    // Typing changes the path by what is typed only: Qt's inline completion would fill in a recent path.
    cmbPath->setCompleter(nullptr);
    cmbPathLines_ = new OneLineValidator(cmbPath);
    cmbPath->setValidator(cmbPathLines_);
    cmbPathEdits_ = new EditTextWatcher(cmbPath);
    connect(cmbPathEdits_, &EditTextWatcher::edited, this, &frmMain::cmbPath_Change);
    connect(CmdGenerate2, &QPushButton::clicked, this, &frmMain::CmdGenerate2_Click);
    connect(cmdEncode, &QPushButton::clicked, this, &frmMain::cmdEncode_Click);
    connect(CmdDecode, &QPushButton::clicked, this, &frmMain::CmdDecode_Click);
    connect(cmdOpen, &QPushButton::clicked, this, &frmMain::cmdOpen_Click);
}

void frmMain::CmdGenerate2_Click() {
    std::u16string keyText;
    try {
        keyText = GenerateKeyText(*random_);
    } catch (const RandomSourceError& failure) {
        prompter_->tell(QString::fromStdString(keyGenerationFailureText(failure)), Prompter::Icon::Critical);
        return;
    }
    txtKeyHex->setPlainText(fromU16(keyText));
}

void frmMain::cmdOpen_Click() {
    // The first folder (the executable's, or the user's home folder for an installed copy), having no
    // trailing separator, names no file and fails the second test; a chosen file's folder stays only while
    // it still holds an ordinary file.
    if (strLastFolder.empty()) strLastFolder = firstDialogFolder_;
    if (!MatchesNormalFile(strLastFolder)) strLastFolder = firstDialogFolder_;

    // The first pair's text names .mdb alone, as it always has, and its pattern shows .accdb files too.
    std::u16string FileName;
    if (!ShowOpenDialog(*openDialog_, FileName, nullptr, nullptr, std::nullopt,
                        u"Файлы БД MS Access (*.mdb)|*.mdb;*.accdb|Все файлы (*.*)|*.*", 1, strLastFolder,
                        u"Укажите, где расположен файл БД")) {
        prompter_->tell(QStringLiteral("Не выбрано ни одного файла"), Prompter::Icon::Information);
        return;
    }
    strLastFolder = ExtractPath(FileName);
    setPathText(fromU16(FileName));
}

std::u16string frmMain::ExtractPath(const std::u16string& strFName, char16_t separator) {
    const std::size_t lastSeparator = strFName.find_last_of(separator);
    return lastSeparator == std::u16string::npos ? std::u16string() : strFName.substr(0, lastSeparator + 1);
}

void frmMain::cmdEncode_Click() { runHeadCommand(HeadDirection::Protect); }

void frmMain::CmdDecode_Click() { runHeadCommand(HeadDirection::Unprotect); }

void frmMain::runHeadCommand(HeadDirection direction) {
    const std::string path = toFileSystemPath(cmbPath->currentText());
    const std::u16string keyText = toU16(txtKeyHex->toPlainText());
    PrompterQuestions questions(*prompter_);
    HeadCommandResult result{};
    try {
        result = kestravon::runHeadCommand(path, DerivedKey(keyText), direction, questions);
    } catch (const HeadCommandError& failure) {
        prompter_->tell(QString::fromStdString(headCommandFailureText(failure, kWindowLanguage)),
                        Prompter::Icon::Critical);
        return;
    } catch (const std::exception& failure) {
        prompter_->tell(QString::fromStdString(unforeseenFailureText(failure, kWindowLanguage)),
                        Prompter::Icon::Critical);
        return;
    }
    if (result.protectedAfterRun) {
        prompter_->tell(QString::fromStdString(protectedAfterRunText(path, kWindowLanguage)),
                        Prompter::Icon::Information);
    }
    switch (result.outcome) {
        case HeadCommandResult::Outcome::Completed:
            prompter_->tell(QStringLiteral("Готово"), Prompter::Icon::None);
            break;
        case HeadCommandResult::Outcome::Recovered:
            prompter_->tell(QString::fromStdString(recoveryReportText(*result.recovery, path, kWindowLanguage)),
                            Prompter::Icon::Information);
            break;
        case HeadCommandResult::Outcome::Declined: break;  // the user said no; nothing was written
    }
}

cInifile& frmMain::recentListSettings() {
    if (!iniSettings) iniSettings = std::make_unique<cInifile>();
    iniSettings->Path(settingsPath());
    iniSettings->Section(u"List");
    return *iniSettings;
}

// Decided once: finding out whether the executable's folder can be written costs a trial file.
const std::u16string& frmMain::settingsPath() {
    if (!settingsPath_) settingsPath_ = fromUtf8(settingsFilePath(toUtf8(executableFolder_), user_));
    return *settingsPath_;
}

void frmMain::Form_Load() { fillRecentList(); }

// The list shows what set.ini gives back, so after a write that failed it still shows the old entries.
void frmMain::fillRecentList() {
    cInifile& settings = recentListSettings();
    const auto quiet = cmbPathEdits_->quiet();
    const auto exact = cmbPathLines_->passingAsTheyAre();
    cmbPath->clear();
    for (int i = 0; i < kRecentPaths; ++i) {
        settings.Key(recentKey(i));
        cmbPath->addItem(fromU16(settings.Value()));
    }
    cmbPath->setCurrentIndex(0);
}

// A text that the program puts into the box (a chosen file's name) stays exactly as it is.
void frmMain::setPathText(const QString& text) {
    const auto exact = cmbPathLines_->passingAsTheyAre();
    cmbPath->setEditText(text);
}

// After the list is rebuilt the box shows entry "0" as set.ini gives it back, which is not the text that
// was recorded when set.ini could not be written: the commands must use the text that the user typed,
// pasted or chose, so it is put back, and where the user was typing in it.
void frmMain::keepPathText(const QString& text, int cursorPosition) {
    if (cmbPath->currentText() != text) {
        const auto quiet = cmbPathEdits_->quiet();
        setPathText(text);
    }
    cmbPath->lineEdit()->setCursorPosition(cursorPosition);
}

// Records the box's text as the newest entry whenever it names an ordinary file. A text that set.ini
// cannot give back exactly (a character outside code page 1251, more than 254 characters) is not recorded
// at all, since the list would then offer another path, perhaps that of another file. Entries are not
// checked for repeats: a path chosen again simply goes to the top once more.
void frmMain::cmbPath_Change() {
    const QString text = cmbPath->currentText();
    const std::u16string path = toU16(text);
    if (!MatchesNormalFile(path) || !givesBackExactly(path)) return;
    const int cursorPosition = cmbPath->lineEdit()->cursorPosition();
    cInifile& settings = recentListSettings();
    for (int i = kRecentPaths - 2; i >= 0; --i) {
        settings.Key(recentKey(i));
        const std::u16string older = settings.Value();
        settings.Key(recentKey(i + 1));
        settings.Value(older);
    }
    settings.Key(recentKey(0));
    settings.Value(path);
    fillRecentList();
    keepPathText(text, cursorPosition);
}

}  // namespace kestravon
