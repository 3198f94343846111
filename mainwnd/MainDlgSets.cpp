// "Сервис" → "Наборы настроек" (save the meter's set, compare the meter
// with a set, write a set) and "Журнал записей...", and the journal of the
// window's writes. The set's requests go through the engine's own jobs: the
// window puts the set's value into the field the write takes, as the user
// would type it, and waits for each job's end while it serves the engine.
#include "mainwnd/MainDlg.h"

#include "base/AtomicFile.h"
#include "base/Cp1251.h"
#include "devdlg/PasswordDlg.h"
#include "framework/MessageBox.h"
#include "mainwnd/DisplayText.h"
#include "report/SystemMessage.h"
#include "setwnd/SetTableDlg.h"

#include <QCoreApplication>
#include <QMetaObject>

namespace {

constexpr const char* kCaptionInformation = "Информация";
constexpr const char* kCaptionError = "Ошибка";
constexpr const char* kSetFilter = "Наборы настроек (*.tks)";
constexpr const char* kNoMeter =
    "Прибор не найден. Выберите прибор: «Соединение» → «База узлов учета...».";

// The window as the set runner's host: the set's value goes into the field
// the write takes; waiting serves the engine's calls.
class WindowSetHost : public sets::ISetHost {
public:
    WindowSetHost(fw::CDialog& window, CExchange& engine) : window_(window), engine_(engine) {}
    void PutFieldText(int fieldId, const std::string& text) override {
        window_.SetDlgItemText(fieldId, text);
    }
    void Idle() override { engine_.ProcessPendingCalls(); }

private:
    fw::CDialog& window_;
    CExchange& engine_;
};

std::string NameOf(const std::array<uint8_t, kNodeDataSize>& nodeData) {
    CNodeRecord node;
    node.DataFromBytes(nodeData.data());
    return fw::DecodeCp1251(node.Name());
}

std::string NameOf(const std::array<uint8_t, kDeviceRecordSize>& deviceData) {
    CDeviceRecord device;
    device.FromBytes(deviceData.data());
    return fw::DecodeCp1251(device.Name());
}

std::string SetHeading(const std::string& path, const sets::SettingsSet& set) {
    return "Набор: " + path + "\nСнят с прибора: " + set.node + " / " + set.device + ", ПО " +
           std::to_string(set.firmware) + ", " + set.time + " (" + set.program + ")";
}

}  // namespace

void CMainDlg::SetupWriteJournal() {
    m_writeJournal.SetPath(writelog::JournalPath(NodeBaseDir.empty() ? ProgramDir : NodeBaseDir));
    const QPointer<QWidget> window = Window();
    m_writeJournal.SetProblemReport([this, window](const std::string& text) {
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [this, window, text] {
                if (window) fw::MessageBox(this, text, kCaptionInformation, fw::MB_ICONINFORMATION);
            },
            Qt::QueuedConnection);
    });
}

void CMainDlg::RequestDone(const RequestOutcome& outcome) {
    m_writeJournal.Record(*this, outcome);
    m_setTap.Feed(outcome);
}

bool CMainDlg::SetCommandMayRun() {
    if (Busy) {
        StopProcess();
        return false;
    }
    if (DeviceFound != 1) {
        fw::MessageBox(this, kNoMeter, kCaptionInformation, fw::MB_ICONINFORMATION);
        return false;
    }
    return true;
}

std::optional<sets::SettingsSet> CMainDlg::OpenSetFile(const char* title, std::string& path) {
    fw::SaveFileRequest request;
    request.title = title;
    request.filter = kSetFilter;
    request.defaultExt = sets::kSetExtension;
    const std::optional<std::string> chosen = fw::OpenFileDialog(this, request);
    if (!chosen || chosen->empty()) return std::nullopt;
    path = *chosen;
    const sets::SetParseResult parsed = sets::ReadSetFile(path);
    if (!parsed.ok) {
        fw::MessageBox(this, "Файл набора " + path + ": " + parsed.Text(), kCaptionError,
                       fw::MB_ICONERROR);
        return std::nullopt;
    }
    return parsed.set;
}

void CMainDlg::OnSaveSetCommand() {
    if (!SetCommandMayRun()) return;
    WindowSetHost host(*this, *this);
    sets::SetRunner runner(*this, m_setTap, host);
    const std::vector<uint16_t> all(sets::kSetParams.begin(), sets::kSetParams.end());
    // Fresh from the meter, not what the fields show; a failed read was told by the engine.
    const sets::FreshValues fresh = runner.ReadFresh(all);
    if (!fresh.ok) return;
    const ConnectionTarget target = GetTarget();
    const sets::SettingsSet set = sets::SetOfValues(
        fresh.values, NameOf(target.TargetNode), NameOf(target.TargetDevice), sets::SetTimeText());

    fw::SaveFileRequest request;
    request.title = "Сохранить набор...";
    request.filter = kSetFilter;
    request.defaultExt = sets::kSetExtension;
    request.defaultName = set.device + "." + sets::kSetExtension;
    const std::optional<std::string> chosen = fw::SaveFileDialog(this, request);
    if (!chosen || chosen->empty()) return;
    const fw::AtomicWriteResult written = fw::WriteFileAtomically(*chosen, sets::SetFileText(set));
    if (!written.Ok()) report::ShowSystemError(this, written.systemError);
}

void CMainDlg::OnCompareSetCommand() {
    if (!SetCommandMayRun()) return;
    std::string path;
    const std::optional<sets::SettingsSet> set = OpenSetFile("Сравнить с набором...", path);
    if (!set) return;
    WindowSetHost host(*this, *this);
    sets::SetRunner runner(*this, m_setTap, host);
    const sets::FreshValues fresh = runner.ReadFresh(sets::ParamsOf(*set));
    if (!fresh.ok) return;
    setwnd::CSetTableDlg table(Window(), SetHeading(path, *set),
                               sets::CompareSet(*set, fresh.values));
    table.exec();
}

bool CMainDlg::SendPasswordAndWait() {
    devdlg::CPasswordDlg dlg(this);
    dlg.SoftwareVersion = GetValueStore().Firmware();
    if (dlg.DoModal() != fw::IDOK) return false;
    SetPassword(dlg.PasswordText);
    WindowSetHost host(*this, *this);
    sets::SetRunner runner(*this, m_setTap, host);
    std::string reason;  // the engine has shown it
    return runner.SendPassword(reason);
}

void CMainDlg::OnApplySetCommand() {
    if (!SetCommandMayRun()) return;
    std::string path;
    const std::optional<sets::SettingsSet> set = OpenSetFile("Записать набор...", path);
    if (!set) return;
    WindowSetHost host(*this, *this);
    sets::SetRunner runner(*this, m_setTap, host);
    const std::vector<uint16_t> setParams = sets::ParamsOf(*set);
    sets::FreshValues fresh = runner.ReadFresh(setParams);
    if (!fresh.ok) return;
    params::DeviceValues shown = fresh.values;

    const auto writeRows = [&](const std::vector<uint16_t>& rows) {
        setwnd::CSetTableDlg::WriteOutcome outcome;
        outcome.applied = runner.Apply(rows, *set, shown);
        // The table shows the meter as it is now; what it shows is what a
        // next "Записать" compares with.
        const sets::FreshValues now = runner.ReadFresh(setParams);
        if (now.ok) {
            shown = now.values;
            outcome.rows = sets::CompareSet(*set, shown);
        }
        return outcome;
    };
    setwnd::CSetTableDlg table(Window(), SetHeading(path, *set), sets::CompareSet(*set, shown),
                               writeRows, [this] { return SendPasswordAndWait(); });
    table.exec();

    // The fields the writes took show the meter's values again.
    const params::ValueSnapshot snap = GetValueStore().Snapshot();
    for (const uint16_t param : setParams)
        if (const int field = sets::FieldOf(param); field != 0 && snap.known[param])
            SetDlgItemText(field, mainwnd::FieldText(snap.values, param));
}

// "Журнал записей..." (menu 32805).
void CMainDlg::OpenWriteJournal() {
    if (!m_writeJournalWnd)
        m_writeJournalWnd = new setwnd::CWriteJournalWnd(m_writeJournal.Path(), *this, Window());
    m_writeJournalWnd->Open();
}
