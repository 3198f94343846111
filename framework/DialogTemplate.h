// Dialog templates as data: what a window is made of, in dialog units, keyed
// by resource number. res/ holds the tables; CDialog builds widgets from them.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace fw {

enum class ControlKind {
    Static,       // text label (left, centred or right by style)
    StaticFrame,  // sunken / etched frame or rectangle without text
    EtchedHorz,   // horizontal etched line
    EtchedVert,   // vertical etched line
    GroupBox,
    BitmapStatic,  // shows a bitmap resource (text holds the number, e.g. "143")
    IconStatic,    // shows an icon resource
    PushButton,
    DefPushButton,
    BitmapButton,  // owner-drawn button with four pictures, no text
    CheckBox,      // automatic check box
    RadioButton,
    Edit,           // single-line edit
    RichEdit,       // rich-edit field (value fields, readout box)
    ComboDropList,  // drop-down list (no typing)
    ComboDropDown,  // drop-down with an edit part
    ListBox,
    ListView,  // report-style list view
    TreeView,
    IpAddress,  // IPv4 address control
};

// Style bits the Parts name; only those that change what the widget does.
enum ControlStyle : uint32_t {
    kStyleNone = 0,
    kStyleDisabled = 1u << 0,
    kStyleHidden = 1u << 1,
    kStyleReadOnly = 1u << 2,
    kStyleMultiLine = 1u << 3,
    kStyleBorder = 1u << 4,
    kStyleAutoHScroll = 1u << 5,
    kStyleAutoVScroll = 1u << 6,
    kStyleVScroll = 1u << 7,
    kStyleHScroll = 1u << 8,
    kStyleCentre = 1u << 9,
    kStyleRight = 1u << 10,
    kStyleSunken = 1u << 11,
    kStylePassword = 1u << 12,
    kStyleTabStop = 1u << 13,
    kStyleSort = 1u << 14,
    kStyleNumber = 1u << 15,  // digits only
    kStyleWantReturn = 1u << 16,
    kStyleTreeLines = 1u << 17,  // tree: lines, buttons, lines at root
    kStyleShowSelAlways = 1u << 18,
    kStyleNoColumnHeader = 1u << 19,
    kStyleSingleSel = 1u << 20,
    kStyleNoPrefix = 1u << 21,    // static: '&' shown as it is, no mnemonic
    kStyleFullRowSel = 1u << 22,  // tree: the selection covers the whole row
    kStyleNoTabStop = 1u << 23,   // never takes the focus by Tab
};

enum DialogStyle : uint32_t {
    kDlgNone = 0,
    kDlgPopup = 1u << 0,
    kDlgVisible = 1u << 1,
    kDlgCaption = 1u << 2,
    kDlgSysMenu = 1u << 3,
    kDlgMinimizeBox = 1u << 4,
    kDlgMaximizeBox = 1u << 5,
    kDlgModalFrame = 1u << 6,
    kDlgSizingBorder = 1u << 7,
    kDlgAppWindow = 1u << 8,  // extended style: application window
    kDlgCentre = 1u << 9,
};

struct ControlTemplate {
    int id = -1;  // -1 for controls without an ID (frames, labels)
    ControlKind kind = ControlKind::Static;
    std::string text;                  // UTF-8
    int x = 0, y = 0, cx = 0, cy = 0;  // dialog units
    uint32_t style = kStyleNone;
};

struct DialogTemplate {
    int id = 0;
    int cx = 0, cy = 0;   // dialog units
    std::string caption;  // UTF-8
    std::string fontFace = "MS Sans Serif";
    int fontPoints = 8;
    uint32_t style = kDlgPopup | kDlgCaption | kDlgSysMenu | kDlgModalFrame;
    int menuId = 0;  // 0: no menu
    std::vector<ControlTemplate> controls;
};

struct MenuItem {
    int id = 0;                      // 0 with empty text: separator; popups have id 0
    std::string text;                // UTF-8, '&' marks the mnemonic
    std::vector<MenuItem> children;  // non-empty: a popup
    bool separator = false;
};

struct MenuTemplate {
    int id = 0;
    std::vector<MenuItem> items;
};

}  // namespace fw
