// CMainDlg: the main window (template 154) and, through CExchange, the
// engine that talks to the meter. One object for the life of the process.
//
// The window shows the meter's values in fourteen fields, the current flow
// in the readout box and the outcome of each job in the status picture and
// the two activity lamps; it hands jobs to the engine and applies what the
// engine's worker asks of it (texts, timers, message boxes) on the
// user-interface thread.
//
// Files: MainDlg.cpp (start-up, shutdown, engine window operations),
// MainDlgDisplay.cpp (fields, colours, filters), MainDlgCommands.cpp
// (buttons, menus, keys), MainDlgTimers.cpp (timers, lamps, pictures, paint),
// MainDlgOtherWindows.cpp (the commands that open windows of other folders).
#pragma once

#include "devdlg/CalibCoeffDlg.h"
#include "devdlg/IndicationDlg.h"
#include "devdlg/OutputModesDlg.h"
#include "exchange/CExchange.h"
#include "framework/Dialog.h"
#include "logwnd/ExchangeLogWnd.h"
#include "logwnd/FlowTrendWnd.h"
#include "report/HelpViewer.h"
#include "sets/SetRunner.h"
#include "setwnd/WriteJournalWnd.h"
#include "writelog/WriteJournal.h"

#include <QPointer>

#include <array>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <optional>
#include <string>

class CMainDlg : public fw::CDialog, public CExchange {
public:
    CMainDlg();
    ~CMainDlg() override;

    // ===== Display operations =====
    // Worker thread: readout box and version label; with jobKind 1 also the
    // value fields and the units list.
    void ShowValues(uint8_t jobKind) override;
    void ShowWrittenValues(const std::vector<uint16_t>& params) override;
    // Worker thread: empties the fourteen value fields and the units list's
    // selection.
    void ClearFields() override;
    // User-interface thread: the fourteen fields in the unknown colour.
    void MarkFieldsUnknown() override;
    // User-interface thread: enabled state and colours of the value fields,
    // their labels and buttons.
    void UpdateControls(bool enable);

    // ===== Commands that start jobs (user-interface thread) =====
    // Each stops the running job instead when one runs.
    void WriteParameter(uint16_t number, int button);
    void SendPassword();
    void ReadOutputModes();
    void ReadIndication();
    void WriteIndication();
    void ReadCalibCoeffs();

    // ===== Lamps and status picture =====
    // Lamp 1 (control 1142) or 2 (control 1141), lit or dark; any other
    // number does nothing.
    void SetActivityLamp(int lamp, bool lit);
    // Puts the two lamps on their frame 1140.
    void PlaceActivityLamps();

    // Main window flags.
    std::atomic<int32_t> EscapePressed{0};

    // The folder of NodeBase.dat when it is not ProgramDir (a program
    // folder the user may not write); empty: ProgramDir.
    std::string NodeBaseDir;

protected:
    // ===== Dialog overridables =====
    bool OnInitDialog() override;
    void OnDestroy() override;
    void OnTimer(int id) override;
    void OnShowWindow(bool show) override;
    void OnPaint(QPainter& painter) override;
    void OnSysCommand(int id) override;
    bool PreTranslateKey(int qtKey, Qt::KeyboardModifiers modifiers, bool systemKey) override;

    // ===== Engine window operations =====
    void SetControlText(int controlId, const std::string& text) override;
    std::string GetControlText(int controlId) override;
    void EnableControl(int controlId, bool enable) override;
    void StartTimer(int timerId, int periodMs) override;
    void KillTimer(int timerId) override;
    void RepaintWindow() override;
    void DrawStatusPicture(int pictureId) override;
    int ShowMessageBox(BoxOwner owner, const std::string& text, const std::string& caption,
                       BoxIcon icon) override;
    void ShowModes() override;
    void ShowIndication() override;
    void ShowCoefficients() override;
    void ProcessPendingCalls() override;
    void NetAddressAccepted(uint8_t address) override;
    // Worker thread: the journal of writes and the set's step waiting for it.
    void RequestDone(const RequestOutcome& outcome) override;

    // ===== Settings store (the private-profile file) =====
    int32_t GetProfileInt(const std::string& section, const std::string& key, int32_t def) override;
    void WriteProfileInt(const std::string& section, const std::string& key,
                         int32_t value) override;
    std::string GetProfileString(const std::string& section, const std::string& key,
                                 const std::string& def) override;
    void WriteProfileString(const std::string& section, const std::string& key,
                            const std::string& value) override;

private:
    // The readout box (MainDlgReadout.cpp). Queued from any thread: its text
    // (values: the polled flow and code, which may grow old); a newer text
    // replaces one not shown yet.
    void SetReadoutText(const std::string& text, bool values = false);
    // A short note under the readout for a while ("Записано"), any thread.
    void ShowReadoutNote(const std::string& note);
    // UI thread: writes the readout as it stands now: its text, the dialling
    // time, the note, and whether the values are still current (grey with
    // their age when not). Called on every new text and by the tick timer.
    void ShowReadout();
    // Any thread: false for a lamp's timer (1082, 1083) started less than one
    // flash ago, so a lamp flashes at most once per flash time; true for
    // every other timer.
    bool LampFlashDue(int timerId);

    // UI thread: a value field's text, left alone when it holds it already.
    void SetFieldText(int fieldId, const std::string& text);

    void MapMessages();
    void SetupValueFields();
    void SetupReadoutBox();
    void FillUnitsList();
    void LoadWriteButtonPictures();
    void ReadPollingSetting();
    void ReadNetAddressSetting();
    void FilterField(int fieldId);
    void TypePointAt(int fieldId, int pos);
    void KeepTextOnEnter(int fieldId);

    // Commands.
    void OnCancelCommand();
    void OnPasswordCommand();
    void OnPollCurrentCommand();
    void OnStopProcessCommand();
    void OnBreakConnectionCommand();
    void OnNodeBaseCommand();
    // The question before a write of the network address; false after Нет
    // (the field shows the meter's address again).
    bool ConfirmNetAddressWrite();
    // After the meter took a new address (window thread): the question, and
    // the change in the node base for the device the meter was chosen by.
    // While the node base window is open it waits until that window closed
    // (and saved), so that neither overwrites the other's change.
    struct NetNumberChange {
        uint8_t address = 0;
        std::array<uint8_t, kNodeDataSize> node{};
        std::array<uint8_t, kDeviceRecordSize> device{};
    };
    void OfferNetNumberForBase(const NetNumberChange& change);
    void UpdateNodeBaseNetNumber(const NetNumberChange& change);
    void ShowTargetInTitle();
    void OnChannelCommand();

    // The commands that open windows of other folders (MainDlgOtherWindows.cpp).
    void RunOutputModesDlg();
    void RunIndicationDlg();
    void RunCalibCoeffDlg();
    void SaveConfigReport();
    void ShowHelp();
    void ConfigureRemoteModem();
    void ShowAgreement();
    void ShowAbout();
    // The exchange log and the flow trend (modeless; MainDlgOtherWindows.cpp).
    void SetupExchangeLog();
    // Problems with the settings file (too large, not a file, not writable)
    // in a box of the window, each once.
    void SetupSettingsProblemReport();
    void OpenExchangeLog();
    void OpenFlowTrend();
    // Settings sets and the journal of writes (MainDlgSets.cpp).
    void SetupWriteJournal();
    void OnSaveSetCommand();
    void OnCompareSetCommand();
    void OnApplySetCommand();
    void OpenWriteJournal();
    // A meter was found and no job runs (a running one is stopped instead).
    bool SetCommandMayRun();
    // The chosen .tks file, read and checked; nothing when cancelled or refused
    // (the refusal shown with its line).
    std::optional<sets::SettingsSet> OpenSetFile(const char* title, std::string& path);
    // The password window and the password's write, awaited; true when accepted.
    bool SendPasswordAndWait();

    // The worker runs from the end of the initialisation to the shutdown.
    bool m_workerStarted = false;
    // Set from the window's destruction on: waits for the worker only serve
    // its calls, no other events.
    bool m_destroying = false;
    // The readout box (UI thread): its text as last written, the text it is
    // made of, whether that text shows polled values, whether it is grey,
    // and the note with the time it goes.
    std::optional<std::string> m_readoutShown;
    std::string m_readoutBase;
    bool m_readoutValues = false;
    bool m_readoutGrey = false;
    std::string m_readoutNote;
    std::chrono::steady_clock::time_point m_readoutNoteUntil{};
    // When each lamp's flash was last started (steady clock, ns), any thread.
    std::array<std::atomic<int64_t>, 2> m_lampFlashAt{};

    // The target came from the node base (its new network address may go there).
    std::atomic<bool> m_chosenFromBase{false};
    bool m_nodeBaseOpen = false;  // the node base window runs (window thread)
    std::optional<NetNumberChange> m_pendingNetNumber;

    // The settings windows live as long as the main window; the engine's
    // Show* calls reach them while they are open.
    devdlg::COutputModesDlg m_outputModesDlg{*this, [this] { ReadOutputModes(); }, this};
    devdlg::CIndicationDlg m_indicationDlg{*this, [this] { ReadIndication(); },
                                           [this] { WriteIndication(); }, this};
    devdlg::CCalibCoeffDlg m_calibCoeffDlg{*this, [this] { ReadCalibCoeffs(); }, this};
    // At most one help viewer; still open at shutdown, it is ended.
    report::CHelpViewer m_helpViewer;
    // Made on first opening, over the main window; they go with its window.
    QPointer<logwnd::CExchangeLogWnd> m_exchangeLogWnd;
    QPointer<logwnd::CFlowTrendWnd> m_flowTrendWnd;
    QPointer<setwnd::CWriteJournalWnd> m_writeJournalWnd;
    writelog::WriteJournal m_writeJournal{"talvik"};
    sets::OutcomeTap m_setTap;

public:
    // The log windows when open (tests, screenshots); null before.
    logwnd::CExchangeLogWnd* ExchangeLogWindow() const { return m_exchangeLogWnd; }
    logwnd::CFlowTrendWnd* FlowTrendWindow() const { return m_flowTrendWnd; }
    setwnd::CWriteJournalWnd* WriteJournalWindow() const { return m_writeJournalWnd; }
    // writes.csv beside the node base.
    std::string WriteJournalPath() const { return m_writeJournal.Path(); }
};
