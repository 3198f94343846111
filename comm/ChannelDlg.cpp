#include "comm/ChannelDlg.h"

#include "exchange/CExchange.h"
#include "framework/EditControls.h"
#include "framework/FilterRules.h"
#include "framework/ListControls.h"
#include "res/ListItems.h"
#include "res/ResourceIds.h"

#include <array>
#include <cstdint>

namespace comm {

using namespace res::channel;

namespace {

// An index here is also the row in the speed list, so the order must match the list's items.
constexpr std::array<int32_t, 8> kSpeeds = {1200, 2400, 4800, 9600, 19200, 38400, 57600, 115200};
// Row shown for a rate that is not in the table. BaudRate itself keeps the unlisted rate until the
// user picks another row.
constexpr int kUnknownSpeedIndex = 4;  // 19200
struct NumberField {
    int id;
    SettingRange range;
};
// Ties each numeric field to its range. A field listed here gets the digit filter in MapMessages;
// its maximum is applied while typing and its minimum on OK.
constexpr std::array<NumberField, 5> kNumberFields = {{{IDC_MODEM_TIMEOUT, kModemTimeoutRange},
                                                       {IDC_ATTEMPTS, kAttemptsRange},
                                                       {IDC_PAUSE, kPauseRange},
                                                       {IDC_HW_TIMEOUT, kHardwareTimeoutRange},
                                                       {IDC_POLL_PERIOD, kPollPeriodRange}}};

// A field missing from the table gets the range 0 to 0, which would let nothing but zero through.
SettingRange RangeOf(int fieldId) {
    for (const NumberField& f : kNumberFields)
        if (f.id == fieldId) return f.range;
    return {0, 0};
}

// The value of a text of digits, saturated just above any range here.
int64_t DigitsValue(const QString& digits) {
    // Expects digits only. The value is at most INT32_MAX before each multiplication, so the
    // 64-bit arithmetic cannot overflow however long the text is; past that limit the loop stops
    // with 2147483648.
    int64_t value = 0;
    for (QChar c : digits) {
        value = value * 10 + (c.unicode() - '0');
        if (value > INT32_MAX) return int64_t{INT32_MAX} + 1;
    }
    return value;
}

}  // namespace

int SpeedIndexOfRate(int32_t baudRate) {
    for (std::size_t i = 0; i < kSpeeds.size(); ++i)
        if (kSpeeds[i] == baudRate) return static_cast<int>(i);
    return kUnknownSpeedIndex;
}

// Returns 0 for a row outside the table, including no selection; OnSpeedChanged takes that as
// "keep the present rate".
int32_t RateOfSpeedIndex(int index) {
    if (index < 0 || index >= static_cast<int>(kSpeeds.size())) return 0;
    return kSpeeds[static_cast<std::size_t>(index)];
}

CChannelDlg::CChannelDlg(fw::CDialog* parent) : fw::CDialog(res::IDD_CHANNEL, parent) {
    MapMessages();
}

void CChannelDlg::MapMessages() {
    MapSelChange(IDC_PORT, [this] { OnPortChanged(); });
    MapSelChange(IDC_SPEED, [this] { OnSpeedChanged(); });
    MapCommand(IDC_TONE, [this] { OnTone(); });
    MapCommand(IDC_PULSE, [this] { OnPulse(); });
    MapCommand(IDC_DEFAULT_INIT_STRING, [this] { OnDefaultInitString(); });
    MapCommand(IDC_USE_CALC_TIMEOUT, [this] { OnUseCalcTimeout(); });
    // The id is captured by value, since the handler runs long after this loop has ended.
    for (const NumberField& field : kNumberFields)
        MapChange(field.id, [this, id = field.id] { FilterDigits(id); });
    MapChange(IDC_INIT_STRING, [this] { FilterInitString(); });
}

// Must be called before DoModal, because OnInitDialog fills the controls from these members.
void CChannelDlg::SetValues(const ChannelSettings& s) {
    CommNum = s.CommNum;
    BaudRate = s.BaudRate;
    DialMode = s.DialMode;
    InitString = s.InitString;
    ModemConnectTimeout = s.ModemConnectTimeout;
    NumOfTry = s.NumOfTry;
    ErrTimeout = s.ErrTimeout;
    UseCalcHwTout = s.UseCalcHwTout;
    HardwareTout = s.HardwareTout;
    PollPeriodMs = s.PollPeriodMs;
}

// The numbers and the init string are up to date here only after OnOK has read their fields.
ChannelSettings CChannelDlg::Values() const {
    ChannelSettings s;
    s.InitString = InitString;
    s.CommNum = CommNum;
    s.BaudRate = BaudRate;
    s.DialMode = DialMode;
    s.ModemConnectTimeout = ModemConnectTimeout;
    s.UseCalcHwTout = UseCalcHwTout;
    s.NumOfTry = NumOfTry;
    s.ErrTimeout = ErrTimeout;
    s.HardwareTout = HardwareTout;
    s.PollPeriodMs = PollPeriodMs;
    return s;
}

void CChannelDlg::FillLists() {
    for (int list : {IDC_PORT, IDC_SPEED}) {
        fw::CComboBox* combo = GetComboBox(list);
        if (!combo) continue;
        // Emptied first so that a second fill does not double the rows.
        combo->ResetContent();
        for (const std::string& item : res::InitialListItems(res::IDD_CHANNEL, list))
            combo->AddString(item);
    }
}

void CChannelDlg::ShowNumber(int fieldId, int32_t value) {
    SetDlgItemText(fieldId, std::to_string(value));
    m_shownTexts[fieldId] = GetDlgItemTextQ(fieldId);
}

bool CChannelDlg::OnInitDialog() {
    FillLists();
    m_showing = true;  // the stored values are shown as they are, unfiltered
    ShowNumber(IDC_MODEM_TIMEOUT, ModemConnectTimeout);
    // A port number outside the list leaves it without a selection.
    if (fw::CComboBox* port = GetComboBox(IDC_PORT)) port->SetCurSel(CommNum - 1);
    if (fw::CComboBox* speed = GetComboBox(IDC_SPEED)) speed->SetCurSel(SpeedIndexOfRate(BaudRate));
    SetDlgItemText(IDC_INIT_STRING, InitString);
    ShowDialMode();
    ShowNumber(IDC_ATTEMPTS, NumOfTry);
    ShowNumber(IDC_PAUSE, ErrTimeout);
    CheckDlgButton(IDC_USE_CALC_TIMEOUT, UseCalcHwTout != 0 ? fw::BST_CHECKED : fw::BST_UNCHECKED);
    ShowNumber(IDC_HW_TIMEOUT, HardwareTout);
    EnableDlgItem(IDC_HW_TIMEOUT, UseCalcHwTout == 0);
    ShowNumber(IDC_POLL_PERIOD, PollPeriodMs);
    m_showing = false;
    return fw::CDialog::OnInitDialog();
}

// Any nonzero mode counts as tone. Both buttons are set each time, so exactly one is checked.
void CChannelDlg::ShowDialMode() {
    CheckDlgButton(IDC_TONE, DialMode != 0 ? fw::BST_CHECKED : fw::BST_UNCHECKED);
    CheckDlgButton(IDC_PULSE, DialMode != 0 ? fw::BST_UNCHECKED : fw::BST_CHECKED);
}

// Ports count from 1 and rows from 0, so row 2 is port 3. Without a selection CommNum stays, which
// preserves a port number that the list does not offer.
void CChannelDlg::OnPortChanged() {
    const fw::CComboBox* port = GetComboBox(IDC_PORT);
    const int index = port ? port->GetCurSel() : fw::CB_ERR;
    if (index != fw::CB_ERR) CommNum = index + 1;
}

void CChannelDlg::OnSpeedChanged() {
    const fw::CComboBox* speed = GetComboBox(IDC_SPEED);
    const int32_t rate = RateOfSpeedIndex(speed ? speed->GetCurSel() : fw::CB_ERR);
    if (rate != 0) BaudRate = rate;
}

void CChannelDlg::OnTone() {
    DialMode = 1;
    ShowDialMode();
}

void CChannelDlg::OnPulse() {
    DialMode = 0;
    ShowDialMode();
}

// Changes only the field; the member follows on OK, so Cancel still discards it.
void CChannelDlg::OnDefaultInitString() { SetDlgItemText(IDC_INIT_STRING, kDefaultInitString); }

void CChannelDlg::OnUseCalcTimeout() {
    UseCalcHwTout = IsDlgButtonChecked(IDC_USE_CALC_TIMEOUT) == fw::BST_CHECKED ? 1 : 0;
    EnableDlgItem(IDC_HW_TIMEOUT, UseCalcHwTout == 0);
}

// A field keeps only its leading run of digits, and a digit that would take
// it past its setting's maximum is refused (the last character goes); each
// cut announces a change of its own, which runs this again.
void CChannelDlg::FilterDigits(int fieldId) {
    if (m_showing) return;
    const QString text = GetDlgItemTextQ(fieldId);
    const int offending = fw::FirstNonDigit(text);
    if (offending >= 0) {
        ClearFrom(fieldId, offending);
        return;
    }
    if (!text.isEmpty() && DigitsValue(text) > RangeOf(fieldId).max)
        ClearFrom(fieldId, static_cast<int>(text.size()) - 1);
}

// The init string is stored in Windows-1251: a character that the code page
// cannot hold could not be saved, so it is refused like any other offending
// character instead of leaving the record and the file apart.
void CChannelDlg::FilterInitString() {
    const int offending = fw::FirstNonCp1251(GetDlgItemTextQ(IDC_INIT_STRING));
    if (offending >= 0) ClearFrom(IDC_INIT_STRING, offending);
}

// The field's number in its setting's range: the filter keeps the maximum,
// the minimum is met here (0 attempts are stored as 1).
int32_t CChannelDlg::FieldNumber(int fieldId) const {
    // An empty field counts as 0 and is raised to the minimum like any number below it.
    return RangeOf(fieldId).Clamp(DigitsValue(GetDlgItemTextQ(fieldId)));
}

int32_t CChannelDlg::FieldValue(int fieldId, int32_t stored) const {
    const auto shown = m_shownTexts.find(fieldId);
    if (shown != m_shownTexts.end() && shown->second == GetDlgItemTextQ(fieldId)) return stored;
    return FieldNumber(fieldId);
}

void CChannelDlg::OnOK() {
    InitString = GetDlgItemText(IDC_INIT_STRING);
    ModemConnectTimeout = FieldValue(IDC_MODEM_TIMEOUT, ModemConnectTimeout);
    NumOfTry = FieldValue(IDC_ATTEMPTS, NumOfTry);
    ErrTimeout = FieldValue(IDC_PAUSE, ErrTimeout);
    HardwareTout = FieldValue(IDC_HW_TIMEOUT, HardwareTout);
    PollPeriodMs = FieldValue(IDC_POLL_PERIOD, PollPeriodMs);
    UseCalcHwTout = IsDlgButtonChecked(IDC_USE_CALC_TIMEOUT) == fw::BST_CHECKED ? 1 : 0;
    fw::CDialog::OnOK();
}

// Returns true only after OK. SaveChannelSettings takes no values and works from the engine's own,
// so the new ones must be set before it is called.
bool EditChannelSettings(CExchange& engine, fw::CDialog* owner) {
    CChannelDlg dlg(owner);
    dlg.SetValues(engine.GetChannelSettings());
    if (dlg.DoModal() != fw::IDOK) return false;
    engine.SetChannelSettings(dlg.Values());
    engine.SaveChannelSettings();
    return true;
}

}  // namespace comm
