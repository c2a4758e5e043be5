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
#include "MainForm.h"
#include "MessageBoxPrompter.h"
#include "OneLineText.h"
#include "QtOpenDialogBackend.h"
#include "QtText.h"
#include "WindowIcon.h"

namespace kestravon {
namespace {

QString textOf(ControlId id) { return fromU16(std::u16string(layoutOf(id).text)); }
QString nameOf(ControlId id) { return QString::fromLatin1(layoutOf(id).name); }

template <typename Widget>
Widget* named(Widget* widget, ControlId id) {
    widget->setObjectName(nameOf(id));
    return widget;
}

void placeInTwips(QWidget* widget, const TwipRect& rect) {
    const int dpiX = widget->logicalDpiX();
    const int dpiY = widget->logicalDpiY();
    widget->setGeometry(twipsToPixels(rect.left, dpiX), twipsToPixels(rect.top, dpiY), twipsToPixels(rect.width, dpiX),
                        twipsToPixels(rect.height, dpiY));
}

QLabel* makeLabel(ControlId id, QWidget* parent) {
    auto* label = named(new QLabel(textOf(id), parent), id);
    label->setTextFormat(Qt::PlainText);
    return label;
}

QPushButton* makeButton(ControlId id, QWidget* parent) {
    auto* button = named(new QPushButton(textOf(id), parent), id);
    button->setAutoDefault(false);  // Enter in the key box starts a new line, never a command
    button->setDefault(false);
    return button;
}

// The controls' sizes were laid out for an 8-point face: the default face at that size keeps every
// text inside its control.
QFont windowFont() {
    QFont font = QApplication::font();
    font.setPointSizeF(kFormFontPoints);
    return font;
}

QFont keyBoxFont() {
    const QString face = fromU16(std::u16string(kKeyBoxFontFace));
    QFont font(face);
    font.setFamilies(
        {face, QStringLiteral("Liberation Mono"), QStringLiteral("DejaVu Sans Mono"), QStringLiteral("monospace")});
    font.setStyleHint(QFont::TypeWriter);
    font.setPointSizeF(kFormFontPoints);
    return font;
}

}  // namespace

frmMain::frmMain(WindowServices services, QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                          Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint),
      ownPrompter_(services.prompter ? nullptr : std::make_unique<MessageBoxPrompter>(this)),
      ownOpenDialog_(services.openDialog ? nullptr : std::make_unique<QtOpenDialogBackend>()),
      form_(std::make_unique<MainForm>(
          static_cast<FormView&>(*this), services.prompter ? *services.prompter : *ownPrompter_,
          services.openDialog ? *services.openDialog : *ownOpenDialog_,
          FormSurroundings{
              .random = services.random, .executableFolder = services.executableFolder, .user = services.user})) {
    setObjectName(QStringLiteral("frmMain"));
    setWindowTitle(fromU16(std::u16string(kFormCaption)));
    setWindowIcon(windowIcon16());
    setFont(windowFont());
    createControls();
    placeControls();
    setTabChain();
    setAccessibleNames();
    connectHandlers();
    CmdGenerate2->setFocus();
    form_->Form_Load();
}

frmMain::~frmMain() = default;

// Styles draw the focus only once the keyboard has moved it, and showing a window forgets that it has; the
// user must see where the focus starts before pressing a key.
void frmMain::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    setAttribute(Qt::WA_KeyboardFocusChange);
}

void frmMain::createControls() {
    Label1 = makeLabel(ControlId::Label1, this);
    cmbPath = named(new QComboBox(this), ControlId::cmbPath);
    cmbPath->setEditable(true);
    cmbPath->setInsertPolicy(QComboBox::NoInsert);
    cmdOpen = makeButton(ControlId::cmdOpen, this);

    Frame4 = named(new QGroupBox(textOf(ControlId::Frame4), this), ControlId::Frame4);
    Label3 = makeLabel(ControlId::Label3, Frame4);
    txtKeyHex = named(new QPlainTextEdit(Frame4), ControlId::txtKeyHex);
    txtKeyHex->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    txtKeyHex->setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    txtKeyHex->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    txtKeyHex->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    txtKeyHex->setTabChangesFocus(true);
    txtKeyHex->setFont(keyBoxFont());
    CmdGenerate2 = makeButton(ControlId::CmdGenerate2, Frame4);
    cmdEncode = makeButton(ControlId::cmdEncode, Frame4);
    CmdDecode = makeButton(ControlId::CmdDecode, Frame4);

    Label2 = makeLabel(ControlId::Label2, this);
    Label4 = makeLabel(ControlId::Label4, this);
    Label5 = makeLabel(ControlId::Label5, this);
    Label6 = makeLabel(ControlId::Label6, this);
    Label7 = makeLabel(ControlId::Label7, this);
    Label8 = makeLabel(ControlId::Label8, this);
    Label9 = makeLabel(ControlId::Label9, this);
}

void frmMain::placeControls() {
    setFixedSize(twipsToPixels(kClientWidthTwips, logicalDpiX()), twipsToPixels(kClientHeightTwips, logicalDpiY()));
    for (const ControlLayout& control : kFormControls) {
        placeInTwips(findChild<QWidget*>(QString::fromLatin1(control.name)), control.place);
    }
}

void frmMain::setTabChain() {
    const std::vector<ControlId> order = focusOrder();
    for (std::size_t i = 1; i < order.size(); ++i) {
        QWidget::setTabOrder(findChild<QWidget*>(nameOf(order[i - 1])), findChild<QWidget*>(nameOf(order[i])));
    }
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
    MainForm* form = form_.get();
    connect(cmbPathEdits_, &EditTextWatcher::edited, this, [form] { form->cmbPath_Change(); });
    connect(CmdGenerate2, &QPushButton::clicked, this, [form] { form->CmdGenerate2_Click(); });
    connect(cmdEncode, &QPushButton::clicked, this, [form] { form->cmdEncode_Click(); });
    connect(CmdDecode, &QPushButton::clicked, this, [form] { form->CmdDecode_Click(); });
    connect(cmdOpen, &QPushButton::clicked, this, [form] { form->cmdOpen_Click(); });
}

std::u16string frmMain::pathText() const { return toU16(cmbPath->currentText()); }

// A text that the program puts into the box (a chosen file's name) stays exactly as it is; Qt reports the
// assignment as an edit when it changes the text.
void frmMain::assignPathText(const std::u16string& text) {
    const auto exact = cmbPathLines_->passingAsTheyAre();
    cmbPath->setEditText(fromU16(text));
}

void frmMain::fillPathList(const std::vector<std::u16string>& items) {
    const auto quiet = cmbPathEdits_->quiet();
    const auto exact = cmbPathLines_->passingAsTheyAre();
    cmbPath->clear();
    for (const std::u16string& item : items) cmbPath->addItem(fromU16(item));
    cmbPath->setCurrentIndex(0);
}

std::size_t frmMain::pathCaret() const { return static_cast<std::size_t>(cmbPath->lineEdit()->cursorPosition()); }

void frmMain::restorePathText(const std::u16string& text, std::size_t caret) {
    const QString shown = fromU16(text);
    if (cmbPath->currentText() != shown) {
        const auto quiet = cmbPathEdits_->quiet();
        assignPathText(text);
    }
    cmbPath->lineEdit()->setCursorPosition(static_cast<int>(caret));
}

std::u16string frmMain::keyText() const { return toU16(txtKeyHex->toPlainText()); }

void frmMain::setKeyText(const std::u16string& text) { txtKeyHex->setPlainText(fromU16(text)); }

}  // namespace kestravon
