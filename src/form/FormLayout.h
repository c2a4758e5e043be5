#pragma once
// The window's form as both windows build it: its caption and size, its sixteen controls with their
// names, kinds, texts and places, the key box's font and the order in which Tab visits the controls.
// Places and sizes are in twips (1/1440 inch), relative to each control's container; a window turns
// them into pixels at the screen's resolution.
#include <array>
#include <cstddef>
#include <string_view>
#include <vector>

namespace kestravon {

// The controls, in the order of the form's table. Their values serve as the Win32 window's control
// identifiers: above the system's own (IDOK, IDCANCEL ...) and below 1001, that of a combo box's own edit.
enum class ControlId : int {
    Label1 = 101,
    cmbPath,
    cmdOpen,
    Frame4,
    Label3,
    txtKeyHex,
    CmdGenerate2,
    cmdEncode,
    CmdDecode,
    Label2,
    Label4,
    Label5,
    Label6,
    Label7,
    Label8,
    Label9,
};

enum class ControlKind { Label, ComboBox, Button, Frame, KeyBox };

struct TwipRect {
    int left, top, width, height;

    bool operator==(const TwipRect&) const = default;
};

struct ControlLayout {
    ControlId id;
    const char* name;  // the control's name in the code, which the windows give it too (Qt's objectName)
    ControlKind kind;
    bool inFrame;  // inside Frame4, else on the window itself
    std::u16string_view text;
    TwipRect place;
    int tabIndex;  // the control's place in the focus order, labels and the frame included
};

inline constexpr std::u16string_view kFormCaption = u"Защита БД";
inline constexpr int kClientWidthTwips = 10050;
inline constexpr int kClientHeightTwips = 5985;
inline constexpr int kTwipsPerInch = 1440;

// clang-format off
inline constexpr std::array<ControlLayout, 16> kFormControls{{
    {ControlId::Label1, "Label1", ControlKind::Label, false, u"путь к БД", {120, 120, 855, 255}, 0},
    {ControlId::cmbPath, "cmbPath", ControlKind::ComboBox, false, u"", {1080, 120, 7935, 315}, 8},
    {ControlId::cmdOpen, "cmdOpen", ControlKind::Button, false, u"открыть", {9120, 120, 855, 255}, 7},
    {ControlId::Frame4, "Frame4", ControlKind::Frame, false, u"шифровать", {120, 480, 9855, 3615}, 1},
    {ControlId::Label3, "Label3", ControlKind::Label, true, u"HEX", {120, 240, 495, 255}, 4},
    {ControlId::txtKeyHex, "txtKeyHex", ControlKind::KeyBox, true, u"", {840, 240, 8895, 2895}, 3},
    {ControlId::CmdGenerate2, "CmdGenerate2", ControlKind::Button, true, u"сгенерировать", {840, 3240, 1335, 255}, 2},
    {ControlId::cmdEncode, "cmdEncode", ControlKind::Button, true, u"шифровать", {2280, 3240, 1335, 255}, 5},
    {ControlId::CmdDecode, "CmdDecode", ControlKind::Button, true, u"расшифровать", {3720, 3240, 1335, 255}, 6},
    {ControlId::Label2, "Label2", ControlKind::Label, false, u"1. Сохраняйте резервную копию БД", {120, 4200, 9735, 255}, 9},
    {ControlId::Label4, "Label4", ControlKind::Label, false, u"2. Выберите защижаемую БД нажав кнопку 'открыть'",
     {120, 4440, 9735, 255}, 10},
    {ControlId::Label5, "Label5", ControlKind::Label, false,
     u"3. Нажмите кнопку 'сгенерировать', чтобы программа создала ключ", {120, 4680, 9735, 255}, 11},
    {ControlId::Label6, "Label6", ControlKind::Label, false,
     u"4. Нажмите кнопку 'шифровать', чтобы программа зашифровала БД", {120, 4920, 9735, 255}, 12},
    {ControlId::Label7, "Label7", ControlKind::Label, false,
     u"5. Сохраните ключ, чтобы в дальнейшем была возможность расшифровать БД", {120, 5160, 9735, 255}, 13},
    {ControlId::Label8, "Label8", ControlKind::Label, false,
     u"6. Добавьте строковое значение ключа в программу, работающую с БД", {120, 5400, 9735, 255}, 14},
    {ControlId::Label9, "Label9", ControlKind::Label, false,
     u"7. Чтобы расшифровать БД откройте её файл, введите ключ и нажмите кнопку 'расшифровать'",
     {120, 5640, 9735, 255}, 15},
}};
// clang-format on

// The controls in their focus order (tabIndex), labels and the frame included: the order in which a
// window creates them where its toolkit takes the focus order from that.
std::vector<ControlLayout> controlsInTabOrder();
// Where the keyboard focus goes with each Tab, starting at the control that has it when the window shows:
// the controls in their focus order but for the labels and the frame, which take no focus.
std::vector<ControlId> focusOrder();

// The key box's font; every other control has the toolkit's own, at this size.
inline constexpr std::u16string_view kKeyBoxFontFace = u"Courier New";
inline constexpr double kFormFontPoints = 8.25;
inline constexpr int kKeyBoxCharacterSet = 204;  // Cyrillic

const ControlLayout& layoutOf(ControlId id);

// Twips at a resolution in dots per inch, to the nearest pixel.
constexpr int twipsToPixels(int twips, int dotsPerInch) {
    return (twips * dotsPerInch + kTwipsPerInch / 2) / kTwipsPerInch;
}

}  // namespace kestravon
