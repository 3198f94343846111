// The value fields of the main window: fonts, colours, input filters and the
// display operations the engine calls.
#include "mainwnd/MainDlg.h"

#include "exchange/EngineTexts.h"
#include "framework/Control.h"
#include "framework/EditControls.h"
#include "framework/ListControls.h"
#include "framework/MessageBox.h"
#include "framework/UiThread.h"
#include "mainwnd/ControlPlan.h"
#include "mainwnd/DisplayText.h"
#include "mainwnd/FieldTable.h"
#include "res/ListItems.h"
#include "res/ResourceIds.h"

#include <QColor>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

using namespace res::maindlg;

namespace {

QColor ToQColor(mainwnd::Rgb c) { return QColor(c.r, c.g, c.b); }

constexpr int kValueFieldStretch = 80;

// Linear search of the static field table; the pointer returned points into that table, so nobody
// frees it, and an id that is not a value field gives null.
const mainwnd::ValueField* FindValueField(int fieldId) {
    for (const mainwnd::ValueField& f : mainwnd::kValueFields)
        if (f.fieldId == fieldId) return &f;
    return nullptr;
}

}  // namespace

// The format is set both for the current selection and as the default, and the change handler is
// mapped for each field in the table, which is how FilterField comes to run on edits.
void CMainDlg::SetupValueFields() {
    fw::CharFormat format;
    format.face = "Courier New";
    // Twips are twentieths of a point, so 160 is 8 pt.
    format.twips = 160;
    // The metric twin of Courier New gives nine characters more than the
    // narrowest fields hold ("54.000000"); condensed, every value shows whole.
    format.stretch = kValueFieldStretch;
    for (const mainwnd::ValueField& f : mainwnd::kValueFields) {
        if (fw::CRichEdit* field = GetRichEdit(f.fieldId)) {
            field->SetSelectionCharFormat(format);
            field->SetDefaultCharFormat(format);
        }
        // The id is copied into the handler, which runs long after the loop variable is gone.
        MapChange(f.fieldId, [this, id = f.fieldId] { FilterField(id); });
    }
}

void CMainDlg::SetupReadoutBox() {
    fw::CRichEdit* box = GetRichEdit(IDC_READOUT);
    if (!box) return;
    box->SetBackgroundColor(ToQColor(mainwnd::kReadoutColour));
    fw::CharFormat format;
    format.face = "Courier";
    // 14 pt, at twenty twips to the point.
    format.twips = 280;
    format.bold = true;
    box->SetDefaultCharFormat(format);
    box->SetParagraphAlignment(Qt::AlignLeft);
}

// A list that already has items is left alone, so a second call cannot double the entries.
void CMainDlg::FillUnitsList() {
    fw::CComboBox* units = GetComboBox(IDC_UNITS);
    if (!units || units->GetCount() > 0) return;
    for (const std::string& item : res::InitialListItems(res::IDD_MAIN, IDC_UNITS))
        units->AddString(QString::fromStdString(item));
}

void CMainDlg::LoadWriteButtonPictures() {
    for (const mainwnd::WriteButton& b : mainwnd::kWriteButtons)
        if (fw::CBitmapButton* button = GetBitmapButton(b.buttonId))
            button->LoadBitmaps(res::IDB_WRITE_NORMAL, res::IDB_WRITE_PRESSED,
                                res::IDB_WRITE_FOCUSED, res::IDB_WRITE_DISABLED);
}

// Overwrites the single character at pos with a point: for "12,5" and pos 2 it selects the comma
// and leaves "12.5". The replacement triggers FilterField again before the caret is put back.
void CMainDlg::TypePointAt(int fieldId, int pos) {
    fw::CEdit* edit = GetEdit(fieldId);
    if (!edit) return;
    int start = 0;
    int end = 0;
    // Read before the next call moves the selection, since these are the positions to restore.
    edit->GetSel(start, end);
    edit->SetSel(pos, pos + 1);
    edit->ReplaceSel(QStringLiteral("."));
    // The caret stays where the user left it (the text keeps its length
    // unless the filter cut a second separator).
    const int length = static_cast<int>(GetDlgItemTextQ(fieldId).size());
    // The length is taken after the replacement because the nested filter may have shortened the
    // text: if "1.2.5" was cut to "1.2", a caret saved at 4 goes to 3.
    edit->SetSel(std::min(start, length), std::min(end, length));
}

// Makes at most one correction per call and relies on the change it causes to run it again, so the
// chain ends once neither a comma nor a cut position is found. Commas are handled first, so that
// one becomes a point before the cut rule judges the text.
void CMainDlg::FilterField(int fieldId) {
    const mainwnd::ValueField* field = FindValueField(fieldId);
    if (!field) return;
    const int comma = mainwnd::CommaPosition(field->filter, GetDlgItemTextQ(fieldId));
    if (comma >= 0) {
        TypePointAt(fieldId, comma);  // runs this filter again for the new text
        return;
    }
    const int cut = mainwnd::FilterCutPosition(field->filter, GetDlgItemTextQ(fieldId));
    if (cut >= 0) ClearFrom(fieldId, cut);  // runs this filter again for what is left
}

void CMainDlg::ShowValues(uint8_t jobKind) {
    const params::ValueSnapshot snap = GetValueStore().Snapshot();
    const params::DeviceValues& v = snap.values;

    // Before the first poll of a connection there is no flow to show.
    if (snap.known[params::kFlow] && snap.known[params::kAdcCode])
        SetReadoutText(mainwnd::ReadoutText(v.flow, v.adcCode), true);
    else
        SetReadoutText(mainwnd::ReadoutTextWithoutValues());
    SetDlgItemText(IDC_VERSION_LABEL, mainwnd::VersionLabel(v.firmware));
    if (jobKind != kJobSearch) return;  // polling and writes leave the user's edits alone

    std::vector<std::pair<int, std::string>> texts;
    for (const mainwnd::ValueField& f : mainwnd::kValueFields)
        texts.emplace_back(f.fieldId,
                           snap.known[f.param] ? mainwnd::FieldText(v, f.param) : std::string());
    const std::optional<int> unitsItem = mainwnd::UnitsItem(v.totalsExponent);

    fw::PostToUi(static_cast<fw::CDialog*>(this), [this, texts, unitsItem] {
        for (const auto& [id, text] : texts) SetFieldText(id, text);
        if (unitsItem)
            if (fw::CComboBox* units = GetComboBox(IDC_UNITS)) units->SetCurSel(*unitsItem);
    });
    if (!unitsItem)
        fw::MessageBox(this, std::string_view(engine_text::kInvalidTotalsExponent),
                       std::string_view(engine_text::kCaptionWarning),
                       fw::MB_OK | fw::MB_ICONINFORMATION);
}

void CMainDlg::SetFieldText(int fieldId, const std::string& text) {
    // A field lays its text out anew on every change; the fields a search
    // clears are mostly empty already (the choice of the meter cleared them).
    if (GetDlgItemText(fieldId) != text) SetDlgItemText(fieldId, text);
}

void CMainDlg::ClearFields() {
    // Queued also on the window thread (the choice of a meter): the search
    // starts before the fields are cleared, and they are cleared before
    // anything the search shows.
    fw::QueueOnUi(static_cast<fw::CDialog*>(this), [this] {
        for (int id : mainwnd::kClearOrder) SetFieldText(id, "");
        if (fw::CComboBox* units = GetComboBox(IDC_UNITS)) units->SetCurSel(-1);
    });
}

void CMainDlg::MarkFieldsUnknown() {
    // Queued as ClearFields is: the search is started first.
    fw::QueueOnUi(static_cast<fw::CDialog*>(this), [this] {
        for (const mainwnd::ValueField& f : mainwnd::kValueFields)
            if (fw::CRichEdit* field = GetRichEdit(f.fieldId))
                field->SetBackgroundColor(ToQColor(mainwnd::kUnknownColour));
    });
}

void CMainDlg::ShowWrittenValues(const std::vector<uint16_t>& params) {
    const params::ValueSnapshot snap = GetValueStore().Snapshot();
    std::vector<std::pair<int, std::string>> texts;
    for (const mainwnd::ValueField& f : mainwnd::kValueFields)
        if (std::find(params.begin(), params.end(), f.param) != params.end() && snap.known[f.param])
            texts.emplace_back(f.fieldId, mainwnd::FieldText(snap.values, f.param));
    fw::PostToUi(static_cast<fw::CDialog*>(this), [this, texts] {
        for (const auto& [id, text] : texts) SetDlgItemText(id, text);
    });
}

void CMainDlg::UpdateControls(bool enable) {
    const params::ValueSnapshot snap = GetValueStore().Snapshot();
    const mainwnd::ControlPlan plan = mainwnd::PlanControls(
        enable, snap.values.firmware, snap.known, snap.rejected, DeviceFound == 1);
    fw::PostToUi(static_cast<fw::CDialog*>(this), [this, plan] {
        for (const auto& [id, on] : plan.enabled) EnableDlgItem(id, on);
        for (const auto& [id, colour] : plan.background)
            if (fw::CRichEdit* field = GetRichEdit(id)) field->SetBackgroundColor(ToQColor(colour));
    });
}
