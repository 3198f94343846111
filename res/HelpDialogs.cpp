// Templates of the About box and the agreement viewer.
#include "res/DialogTemplates.h"
#include "res/ResourceIds.h"
#include "res/TemplateStyles.h"
#include "talvik/Version.h"

namespace res {

using namespace fw;
using enum fw::ControlKind;

// The icon's text "128" is the number of IDI_MAIN written as a string, so the two must change
// together. The build date is empty in the table and has its own ID so that it can be filled in;
// the version line is taken from talvik::kVersionLine.
DialogTemplate AboutTemplate() {
    using namespace about;
    DialogTemplate t;
    t.id = IDD_ABOUT;
    t.cx = 235;
    t.cy = 55;
    t.caption = "About TALVIK";
    t.style = kModalDialog;
    t.controls = {
        {IDC_STATIC, IconStatic, "128", 11, 17, 20, 20},
        {IDC_STATIC, Static, talvik::kVersionLine, 40, 10, 119, 8, kStyleNoPrefix},
        {IDC_STATIC, Static, "Собрано:", 40, 25, 46, 8},
        {IDC_BUILD_DATE, Static, "", 92, 25, 112, 8},
        {IDOK, DefPushButton, "OK", 178, 7, 50, 14, kTab},
    };
    return t;
}

DialogTemplate AgreementTemplate() {
    using namespace agreement;
    DialogTemplate t;
    t.id = IDD_AGREEMENT;
    t.cx = 380;
    t.cy = 214;
    t.caption = "Лицензионное соглашение";
    // Spelled out instead of using kModalDialog, which brings the fixed kDlgModalFrame; this
    // window has a sizing border and a maximize box. Its Cancel button is in the table but hidden.
    t.style = kDlgPopup | kDlgCaption | kDlgSysMenu | kDlgSizingBorder | kDlgMaximizeBox;
    t.controls = {
        {IDC_TEXT, RichEdit, "", 7, 7, 309, 200,
         kStyleMultiLine | kStyleReadOnly | kStyleBorder | kStyleVScroll | kStyleHScroll |
             kStyleAutoVScroll | kStyleAutoHScroll | kTab},
        {IDOK, DefPushButton, "OK", 323, 7, 50, 14, kTab},
        {IDCANCEL, PushButton, "Cancel", 323, 24, 50, 14, kTab | kStyleHidden},
    };
    return t;
}

}  // namespace res
