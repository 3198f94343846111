// Commands of the main window whose windows live in other folders: the
// settings dialogs, the report, help, About, the agreement and the remote
// modem dialog.
#include "mainwnd/MainDlg.h"

#include "comm/RemoteModemDlg.h"
#include "framework/MessageBox.h"
#include "framework/WinApp.h"
#include "mainwnd/LogValueText.h"
#include "report/AboutDlg.h"
#include "report/AgreementDlg.h"
#include "report/SaveReport.h"

#include "base/Profile.h"

#include <QCoreApplication>
#include <QMetaObject>

#include <algorithm>
#include <cstdint>

namespace {

constexpr const char* kLogFileKey = "File";
// The file log's rotation: its size limit in megabytes (0: none) and the
// number of old files kept beside it.
constexpr const char* kLogFileMaxSizeKey = "FileMaxSizeMB";
constexpr const char* kLogFileKeepKey = "FileKeep";
constexpr int kMaxLogFileSizeMB = 1 << 20;
constexpr int kMaxLogFilesKept = 100;

// A box of the window from any thread, without holding the caller up.
void TellLater(CMainDlg* dlg, const QPointer<QWidget>& window, const std::string& text) {
    QMetaObject::invokeMethod(
        QCoreApplication::instance(),
        [dlg, window, text] {
            if (window) fw::MessageBox(dlg, text, "Информация", fw::MB_ICONINFORMATION);
        },
        Qt::QueuedConnection);
}

}  // namespace

// "Использование" (button 1095).
void CMainDlg::RunOutputModesDlg() { m_outputModesDlg.DoModal(); }

// "Состав индикации" (button 1101).
void CMainDlg::RunIndicationDlg() { m_indicationDlg.DoModal(); }

// "Калибр. коэффициенты" (button 1133).
void CMainDlg::RunCalibCoeffDlg() { m_calibCoeffDlg.DoModal(); }

// The engine calls these from the worker; each dialog moves its work to the
// user-interface thread and does nothing while it is closed.
void CMainDlg::ShowModes() { m_outputModesDlg.ShowModes(); }
void CMainDlg::ShowIndication() { m_indicationDlg.ShowIndication(); }
void CMainDlg::ShowCoefficients() { m_calibCoeffDlg.ShowCoefficients(); }

// "Сохранить как..." (button 1081): the configuration report.
void CMainDlg::SaveConfigReport() { report::SaveConfigReport(*this, this, ProgramDir); }

// "HELP" (button 57670).
void CMainDlg::ShowHelp() { m_helpViewer.ShowHelp(this, fw::CurrentExecutablePath()); }

// "Настройка удаленного модема..." (menu 32785).
void CMainDlg::ConfigureRemoteModem() { comm::RunRemoteModemDlg(*this, this); }

// "Лицензионное соглашение..." (menu 32791).
void CMainDlg::ShowAgreement() { report::RunAgreementDlg(this); }

// System menu "&About TALVIK..." (command 16) and "?" menu "About TALVIK...".
void CMainDlg::ShowAbout() { report::RunAboutDlg(this); }

// The log's value texts are the window's; its file comes from the settings.
// A file that cannot be written is told once, without holding the worker up.
void CMainDlg::SetupExchangeLog() {
    exlog::ExchangeLog& log = ExchangeJournal();
    log.SetValueText(mainwnd::LogValueText);
    exlog::FileLogLimits limits;
    const int maxMB = GetProfileInt(logwnd::kLogSection, kLogFileMaxSizeKey,
                                    int(exlog::FileLogLimits::kDefaultMaxBytes >> 20));
    limits.maxBytes = uint64_t(std::clamp(maxMB, 0, kMaxLogFileSizeMB)) << 20;
    limits.keep = std::clamp(
        GetProfileInt(logwnd::kLogSection, kLogFileKeepKey, exlog::FileLogLimits::kDefaultKeep), 0,
        kMaxLogFilesKept);
    log.SetFileLimits(limits);
    log.SetFilePath(GetProfileString(logwnd::kLogSection, kLogFileKey, ""));
    const QPointer<QWidget> window = Window();
    log.SetProblemReport(
        [this, window](const std::string& text) { TellLater(this, window, text); });
}

void CMainDlg::SetupSettingsProblemReport() {
    const QPointer<QWidget> window = Window();
    fw::SetProfileProblemReport(
        [this, window](const std::string& text) { TellLater(this, window, text); });
}

// "Журнал обмена..." (menu 32800).
void CMainDlg::OpenExchangeLog() {
    if (!m_exchangeLogWnd)
        m_exchangeLogWnd = new logwnd::CExchangeLogWnd(ExchangeJournal(), *this, Window());
    m_exchangeLogWnd->Open();
}

// "График расхода..." (menu 32801).
void CMainDlg::OpenFlowTrend() {
    if (!m_flowTrendWnd)
        m_flowTrendWnd = new logwnd::CFlowTrendWnd(ExchangeJournal().Trend(), *this, Window());
    m_flowTrendWnd->Open();
}
