// The readout box: the text the engine gives it, the seconds a modem has
// been dialling, a short note after a write, and whether the polled values
// are still current. Values that are not (the meter stopped answering, the
// line is gone, polling is off) are greyed and say how old they are, so that
// a last flow is never taken for a live one.
#include "mainwnd/MainDlg.h"

#include "exchange/EngineTexts.h"
#include "framework/EditControls.h"
#include "framework/UiThread.h"
#include "mainwnd/DisplayText.h"
#include "res/ResourceIds.h"

#include <QColor>

using namespace res::maindlg;
using Clock = std::chrono::steady_clock;

namespace {

constexpr auto kNoteShownFor = std::chrono::seconds(3);
const QColor kLiveText(0, 0, 0);
const QColor kOldText(128, 128, 128);

long long SecondsSince(Clock::time_point since) {
    return std::chrono::duration_cast<std::chrono::seconds>(Clock::now() - since).count();
}

}  // namespace

void CMainDlg::SetReadoutText(const std::string& text, bool values) {
    // One slot: a newer text replaces one not shown yet.
    fw::PostToUi(
        static_cast<fw::CDialog*>(this),
        [this, text, values] {
            m_readoutBase = text;
            m_readoutValues = values;
            ShowReadout();
        },
        IDC_READOUT);
}

void CMainDlg::ShowReadoutNote(const std::string& note) {
    fw::PostToUi(static_cast<fw::CDialog*>(this), [this, note] {
        m_readoutNote = note;
        m_readoutNoteUntil = Clock::now() + kNoteShownFor;
        ShowReadout();
    });
}

void CMainDlg::ShowReadout() {
    std::string text = m_readoutBase;
    bool grey = false;
    if (const std::optional<TimePoint> dialling = DiallingSince()) {
        text = std::string(engine_text::kDialling) + "\r\n" +
               std::to_string(SecondsSince(*dialling)) + " с";
    } else if (m_readoutValues) {
        const std::optional<TimePoint> polled = LastPolledAt();
        const bool late = polled && Clock::now() - *polled > PolledValuesStaleAfter();
        grey = polled && (late || LinkAlive == 0 || PollCurrent == 0);
        if (grey && PollCurrent == 1) text += "\r\n" + mainwnd::NoAnswerText(SecondsSince(*polled));
    }
    if (!m_readoutNote.empty() && Clock::now() < m_readoutNoteUntil) text += "\r\n" + m_readoutNote;
    if (grey != m_readoutGrey) {
        m_readoutGrey = grey;
        if (fw::CRichEdit* box = GetRichEdit(IDC_READOUT))
            box->SetTextColor(grey ? kOldText : kLiveText);
    }
    if (m_readoutShown == text) return;  // the box lays itself out anew on every text
    m_readoutShown = text;
    SetDlgItemText(IDC_READOUT, text);
}
