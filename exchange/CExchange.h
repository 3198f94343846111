// CExchange: the engine that talks to the meter. It owns the transport
// object, one worker thread, the job controller, the request and answer
// buffers, the value store, the channel settings and the connection target.
//
// The main window derives from it and overrides the window operations (the
// pure virtual functions below). The engine calls them from its worker
// thread (and the window thread from its own): the window carries each call
// to its user-interface thread; the ones that return nothing are queued and
// the caller goes on, the others wait.
//
// The lock rule: no window operation that waits (a message box, a settings
// window) is called while any lock is held — the transport's (a transport
// call in progress on this thread), the job controller's, the value store's
// or any other of the engine's. What the transport reports during a call
// (message kinds 1 to 5) is recorded and shown after the call has returned.
// The tests check this rule at every message box.
//
// Threads, in short:
//  - window thread: InitTransport, StartWorker, the job starters (StartJob,
//    RunRequests, StartDeviceSearch), StopProcess, EndPollingPass,
//    ApplyChosenDevice, BreakConnection, the settings accessors, Shutdown;
//    it reads every field text a job needs when it starts the job;
//  - worker thread: everything under "worker operations";
//  - the job controller (JobControl.h) owns what the worker does; whenever
//    the window thread waits for the worker (a job's end, shutdown) it runs
//    ProcessPendingCalls, so neither thread waits for the other;
//  - the worker sleeps until WorkerCommand, PollCurrent, LinkAlive, a stop,
//    a job or a transport message changes; a window command during a polling
//    pass ends that pass (its exchange is aborted, except on a modem line)
//    and runs after it.
//
// Lifetime: the deriving window must call Shutdown() before its own
// destructor finishes (at window destruction); the worker uses the window
// operations and must have ended before they are gone.
#pragma once

#include "abi/ITransport.h"
#include "abi/RequestLetters.h"
#include "exchange/ChannelSettings.h"
#include "exchange/JobControl.h"
#include "exchange/RequestOutcome.h"
#include "exchange/SettingsStore.h"
#include "exchange/SharedLibrary.h"
#include "exchange/WorkerWake.h"
#include "exlog/ExchangeLog.h"
#include "nodebase/DeviceRecord.h"
#include "nodebase/NodeRecord.h"
#include "params/ValueStore.h"

#include <array>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

// Who owns a message box: the main window, or the application itself (the
// application's own box, captioned with the application's title).
enum class BoxOwner { MainWindow, Application };
enum class BoxIcon { Information, Error };

// Answers of a message box; the engine only shows OK boxes.
inline constexpr int kBoxAnswerOk = 1;

// What the worker does with the prepared job (JobKind).
enum JobKindValue : uint8_t {
    kJobList = 0,
    kJobSearch = 1,
    kJobPolling = 2,
    kJobCalibration = 5,  // a list of the calibration points
};

// What the worker does on its next pass (WorkerCommand).
enum WorkerCommandValue : int32_t {
    kWorkerRunJob = 1,
    kWorkerIdle = 2,
    kWorkerRemoteModem = 3,  // program the remote modem
};

// The polling readout and the search's progress are shown at most once per
// period (about 30 a second).
inline constexpr auto kReadoutPeriod = std::chrono::milliseconds(33);

inline constexpr int kBufferSize = 2148;  // request and answer buffers
inline constexpr int kNodeDataSize = static_cast<int>(CNodeRecord::kDataSize);
inline constexpr int kDeviceRecordSize = static_cast<int>(CDeviceRecord::kSize);
inline constexpr int kConnectTextSize = 260;     // each ConnectParams text buffer
inline constexpr int kStatusIdlePeriodMs = 750;  // result picture to idle picture

inline constexpr const char* kProductSection = "Vortak";
inline constexpr const char* kLastNetNumKey = "LastNetNum";
inline constexpr const char* kAutoUpdateCurrentKey = "AutoUpdateCurrent";

class CExchange : public ITransportEvents, public ISettingsStore {
public:
    CExchange();
    virtual ~CExchange();
    CExchange(const CExchange&) = delete;
    CExchange& operator=(const CExchange&) = delete;

    // ===== Window operations: overridden by the main window =====
    // Called on the worker thread (some also from transport threads); the
    // window carries them to its user-interface thread, queued when they
    // return nothing.

    // Text of a main-window control by ID (UTF-8). Controls: readout box
    // 1011, version label 1058, build-date label 1128, status text 1005,
    // the trigger button ("X" / empty).
    virtual void SetControlText(int controlId, const std::string& text) = 0;
    // Window text of a value field by ID (1008, 1019, 1163, 1167, 102, 1175),
    // read on the window thread when a write job starts (StartJob).
    virtual std::string GetControlText(int controlId) = 0;
    // Enables or disables a control (the trigger button at each request).
    virtual void EnableControl(int controlId, bool enable) = 0;

    // Fills the readout box and the version label; with jobKind 1 (device
    // search, or the restore after an access refusal) also every value field
    // and the units list. Reads the values through GetValueStore().
    virtual void ShowValues(uint8_t jobKind) = 0;
    // After a write the meter took: the fields of these parameters show the
    // values as the value store now holds them (the others keep the user's edits).
    virtual void ShowWrittenValues(const std::vector<uint16_t>& /*params*/) {}
    // Empties the fourteen value fields and the units list's selection.
    virtual void ClearFields() = 0;
    // Paints the fourteen value fields in the unknown colour (window thread,
    // from StartDeviceSearch).
    virtual void MarkFieldsUnknown() = 0;

    // Main-window timers by ID: 2 (750 ms, idle picture), 4 (1 ms, apply
    // ControlsEnabled), 1082 / 1083 (1 ms, activity lamps).
    virtual void StartTimer(int timerId, int periodMs) = 0;
    virtual void KillTimer(int timerId) = 0;
    // Repaints the main window at once.
    virtual void RepaintWindow() = 0;
    // Draws status bitmap pictureId (139, 140, 142, 143) into control 1061.
    // The engine's ShowStatusPicture remembers the number and calls this.
    virtual void DrawStatusPicture(int pictureId) = 0;

    // A modal message box; returns the answer (kBoxAnswerOk). Caption is
    // empty for BoxOwner::Application (the application's title is used).
    virtual int ShowMessageBox(BoxOwner owner, const std::string& text, const std::string& caption,
                               BoxIcon icon) = 0;

    // The settings windows, called while their open flag is set:
    // output usage modes (after parameter 48 was read), indication
    // composition (after parameter 39 was read), calibration coefficients
    // (after a successful list of JobKind 5).
    virtual void ShowModes() = 0;
    virtual void ShowIndication() = 0;
    virtual void ShowCoefficients() = 0;

    // The meter accepted a new network address (worker thread, during the
    // write). Nothing by default; the window offers to keep it in the node base.
    virtual void NetAddressAccepted(uint8_t /*address*/) {}

    // A request has been analysed or its exchange failed (worker thread, no
    // lock held). Nothing by default; the window journals writes here.
    virtual void RequestDone(const RequestOutcome& /*outcome*/) {}

    // Window thread only: runs the calls that the worker (or a transport
    // thread) has marshalled and that wait for the window thread. The engine
    // calls it whenever the window thread waits for the worker.
    virtual void ProcessPendingCalls() = 0;

    // Settings store (ISettingsStore): GetProfileInt, WriteProfileInt,
    // GetProfileString, WriteProfileString, by section and key. Called on the
    // worker thread too ("Vortak"/"LastNetNum" when parameter 7 is decoded).

    // ===== Window flags the engine reads =====
    // The main window's state for the next timer-4 tick (UpdateControls).
    std::atomic<int32_t> ControlsEnabled{1};
    // Set and cleared by the settings windows while they are on screen.
    std::atomic<int32_t> OutputModesOpen{0};
    std::atomic<int32_t> IndicationOpen{0};
    std::atomic<int32_t> CalibCoeffOpen{0};

    // ===== Start-up and shutdown (window thread) =====

    // The executable's folder without a trailing separator; set before
    // InitTransport. The transport library is ProgramDir + "/Transport.so".
    std::string ProgramDir;
    // Owner := the main window: from here on the activity notifications
    // start the lamp timers. The window calls it during its initialisation.
    void AttachOwner();
    bool HasOwner() const { return ownerAttached_.load(); }
    // Readout hint, LoadChannelSettings, LoadTransport.
    void InitTransport();
    // Loads ProgramDir + "/Transport.so", finds CreateTransport, creates the
    // object. Each failure shows its message ("Ошибка", error icon) and the
    // engine runs on without a transport object.
    bool LoadTransport();
    // Uses a transport object that is not loaded from a library (an
    // in-process transport, e.g. in tests). Release() is called on it by
    // ReleaseTransport like on a loaded one.
    void UseTransport(ITransport* transport);
    bool HasTransport() const { return transport_.load() != nullptr; }
    // Close, a pause of ReleasePauseMs, Release, then unload the library.
    void ReleaseTransport();
    // Starts the worker thread once.
    void StartWorker();
    // Window destruction: StopProcess (when a transport exists), a pause of
    // ShutdownPauseMs, end of the worker (processing its pending calls
    // meanwhile), ReleaseTransport. Safe to call more than once.
    void Shutdown();
    int ShutdownPauseMs = 500;
    int ReleasePauseMs = 100;

    // ===== Jobs (window thread) =====

    // A polling pass is running on the worker.
    bool PollingPassRuns() const { return jobs_.CurrentPhase() == JobControl::Phase::PollingPass; }
    // Ends the polling pass in progress quietly, keeping LinkAlive: its
    // exchange is aborted at once, except on a modem line, where an abort
    // would hang up the call: there the pass ends after its exchange.
    void EndPollingPass();

    // Start the prepared job: nothing for an empty list; StopProcess when a
    // job is prepared or running; otherwise the worker takes it (after the
    // polling pass in progress, which it ends). True when the job was handed over.
    bool RunRequests(PreparedJob job);
    // The whole frame of a command that starts a list: the field texts of a
    // write are read now, on the window thread, then RunRequests.
    bool StartJob(uint8_t jobKind, uint8_t command, std::vector<uint16_t> list, int triggerControl);
    // Aborts the running exchange quietly: Quiet := 1, the job or pass is
    // stopped for good (no further request of it goes out, whenever the stop
    // came), the transport's Abort (its error text shown on failure).
    // Returns false when Abort failed.
    bool StopProcess();
    // The device search start: a running job is stopped first and its end
    // awaited; then LinkAlive := 0, Known and Rejected cleared,
    // MarkFieldsUnknown, and the search job is handed to the worker.
    void StartDeviceSearch();
    // Waits until no job is prepared or running (window thread, or a thread
    // without a window), serving the worker's calls; false on time-out.
    bool WaitForJobEnd(std::chrono::milliseconds timeout);
    // The job controller, for the ones who watch the engine (tests, readers).
    const JobControl& Jobs() const { return jobs_; }

    // The password the user entered: Password := text, AccessDeniedCount := 0.
    void SetPassword(const std::string& text);
    std::string GetPassword() const;

    // ===== Connection (window thread) =====

    // A device chosen in the node base (nodeData: the node's 208-byte data
    // part, device: the 254-byte device record, as NodeBase.dat holds them):
    // a running job is stopped first; the target is copied, parameter 7 :=
    // the device's network number (low 8 bits), the connection type text
    // mapped ("прямое" 0, "модем" 1 + phone, "IP network(UDP)" 2 and
    // "IP network(TCP)" 5 + IP address and port; any other text keeps the
    // previous type and its parameters), Quiet := 1. The caller sets
    // NeedConnect := true before it opens the node base.
    // The previous meter's values, flags, fields, version label and readout
    // are cleared and DeviceFound := 0 before the line to the new one opens.
    void ApplyChosenDevice(const uint8_t* nodeData, const uint8_t* device);
    // "Разорвать связь...": Quiet := 1, NeedConnect := true, LinkState := 0,
    // DeviceFound := 0, the running job stopped; Abort (failure returns false
    // silently); the worker then closes the line (CloseLine, its failure
    // shown) as soon as the job has left it. True when the hang-up is under way.
    bool BreakConnection();
    // Menu state of "Разорвать связь...": the last connection was a modem
    // connection and the transport reports a line.
    bool CanBreakConnection() const;
    ConnectParams GetLastConnectParams() const;
    std::array<int32_t, 6> GetExchangeOptions() const;

    // ===== Channel settings (window thread) =====
    ChannelSettings GetChannelSettings() const;
    // Replaces the whole record at once; a connection being opened uses
    // either the old or the new record, never a mix.
    void SetChannelSettings(const ChannelSettings& settings);
    void LoadChannelSettings();  // from the settings store into the record
    void SaveChannelSettings();  // the record into the settings store

    // ===== Remote modem setup =====
    // After the dialog's OK: RemoteModemInitString := initString,
    // WorkerCommand := 3. The worker programs the modem on its next pass; a
    // setup asked for while one runs is carried out after it.
    void QueueRemoteModemSetup(const std::string& initString);
    std::string GetRemoteModemInitString() const;

    // ===== Status picture (both threads) =====
    // Shows bitmap pictureId (0 means 143) and remembers it in StatusPictureId.
    void ShowStatusPicture(int pictureId);

    // ===== The value store =====
    params::ValueStore& GetValueStore() { return values_; }
    const params::ValueStore& GetValueStore() const { return values_; }

    // ===== How current the shown values are (any thread) =====
    using TimePoint = std::chrono::steady_clock::time_point;
    // When the last polling pass got both answers; none before the first
    // pass of this connection (and after the line was closed).
    std::optional<TimePoint> LastPolledAt() const;
    // When a modem began to dial for the connection being opened; none otherwise.
    std::optional<TimePoint> DiallingSince() const;
    // How late the next pass may be before the polled values count as not
    // current: the poll period and one pass's read time-outs.
    std::chrono::milliseconds PolledValuesStaleAfter() const;

    // ===== The exchange log (any thread reads it) =====
    exlog::ExchangeLog& ExchangeJournal() { return journal_; }

    // The text of the last OnMessage (kept until shown or until kind 7).
    std::string LastMessage() const;

    // Window thread, on timer ID_TIMER_SEARCH_PROGRESS (which it kills): the
    // latest search progress held back by the period, while the search runs.
    void ShowOwedSearchProgress();

    // ===== ITransportEvents (any thread) =====
    int32_t OnActivity2(int32_t, int32_t) override;
    int32_t OnActivity1(int32_t, int32_t) override;
    int32_t OnMessage(const char* text, uint32_t kind, int32_t value) override;

private:
    // Declared before the flags that wake the worker.
    CWorkerWake wake_;

public:
    // ===== Job fields and flags =====
    // WorkerCommand, PollCurrent and LinkAlive wake the worker when stored.
    // RequestCommand, JobKind, RequestList and TriggerControl are the worker's
    // copy of the job (or polling pass) it runs, set when it takes the job;
    // the window thread hands jobs over as PreparedJob and reads them only
    // between jobs. Busy and WorkerCommand are written by the job controller.
    std::atomic<uint8_t> RequestCommand{kCommandRead};
    std::atomic<uint8_t> JobKind{kJobList};
    std::vector<uint16_t> RequestList;
    std::atomic<int> TriggerControl{0};     // control ID, 0 = none
    std::atomic<int> StatusTextControl{0};  // control ID (1005), 0 = none

    CWakingAtomic<int32_t> WorkerCommand{wake_, kWorkerIdle};
    std::atomic<int32_t> Busy{0};
    CWakingAtomic<int32_t> PollCurrent{wake_, 0};
    std::atomic<int32_t> Quiet{0};
    CWakingAtomic<int32_t> LinkAlive{wake_, 0};

    // Access rights.
    std::atomic<int32_t> PasswordAccepted{0};
    std::atomic<uint8_t> AccessDeniedCount{0};
    // Network address being written with parameter 7.
    std::atomic<uint8_t> NewNetAddress{0};
    // Display composition the indication window asks to write with parameter
    // 39. It enters DeviceValues when the request is built, after the
    // backup, so a refused write restores the composition the meter has.
    std::atomic<uint16_t> IndicationToWrite{0};
    // The same for the output usage modes written with parameter 48.
    std::atomic<uint16_t> OutputModesToWrite{0};

    // Connection state.
    std::atomic<bool> NeedConnect{true};
    std::atomic<int32_t> LinkState{0};
    std::atomic<int32_t> DeviceFound{0};
    std::atomic<int32_t> StatusPictureId{0};

    // The worker's request state (worker thread, or a polling pass).
    uint16_t CurrentParam = 0;
    std::array<uint8_t, kBufferSize> RequestBuffer{};
    std::array<uint8_t, kBufferSize> AnswerBuffer{};
    int32_t RequestLength = 0;
    int32_t AnswerLength = 0;

protected:
    // ===== Worker operations (worker thread) =====
    // Each returns true for success; a false result ends the current list.

    void WorkerLoop();     // until the stop request of Shutdown
    void RunRequestJob();  // SearchDevice or ProcessRequestList
    bool ProcessRequestList();
    bool SendRequest();   // backup, time stamp (firmware >= 21), Transact
    void ConfirmWrite();  // a write list ended with success
    bool Transact();      // BuildRequest, CallExchange, AnalyseAnswer
    bool BuildRequest();
    bool AnalyseAnswer();
    bool CallExchange();
    void SearchDevice();
    // One request of the search, its number shown first ("Запрос %d из %d").
    bool SendSearchRequest(int index, uint8_t firmware);
    // The readout during a search: the request line, and a retry the
    // transport reports below it.
    void ShowSearchProgress(const std::string& retryText);
    // A progress text at the window's pace: at once when the last one shown
    // is a period old; otherwise the latest waits for the period's end
    // (ID_TIMER_SEARCH_PROGRESS), so a fast search costs the window one or two
    // texts and a slow request still shows its own number.
    void ShowPacedProgress(const std::string& text);
    // Any thread: starts (reset) or ends (drop) the pacing of one search.
    void ResetSearchProgress();
    void PollCurrentValues();
    // A polling pass may begin: polling ticked, the link alive, no job
    // running and none waiting for the lock.
    bool PollingDue() const;
    // The two requests of a pass; true when both got their answers.
    bool RunPollingPass();
    // The readout of a polling pass, at most once per kReadoutPeriod; values
    // held back are shown when the period is over (FlushPolledValues).
    void ShowPolledValues();
    // Shows held-back values now (force) or once their period is over;
    // returns when the next flush is due (time_point::max() for none).
    CWorkerWake::Clock::time_point FlushPolledValues(bool force);
    // Waits until the poll period since the last pass's start is over; false
    // when something else is asked for meanwhile (the pass is skipped).
    bool WaitPollPeriod();
    void MarkPolled(bool polled);      // a pass got both answers / the values are gone
    void MarkDialling(bool dialling);  // a modem dials / stopped dialling
    bool EnsureConnected();
    bool OpenConnection();
    bool CloseLine();
    void CloseQueuedLine();  // worker: the close BreakConnection asked for
    bool ProgramRemoteModem();
    void RunRemoteModemSetup();  // WorkerCommand 3: program, picture, timer 2
    // Window thread, the job lock held: see ApplyChosenDevice.
    // Called with the controller held (HoldJobs); releases it.
    void ForgetPreviousMeter();

    // Helpers shared by the operations above.
    void ShowError(const std::string& text);        // "Ошибка", error icon
    void ShowInformation(const std::string& text);  // "Информация", information icon
    void ShowWarning(const std::string& text);  // "Предупреждение", information icon
    void ShowApplicationError(const std::string& text);
    void SetControlsBusy(bool busy);  // ControlsEnabled and timer 4
    // The transport's error text, or "Не удалось установить соединение!"
    // when it names a time-out.
    std::string ConnectFailureText();
    bool WriteValue(std::vector<uint8_t>& value);  // the value of a write (BuildRequest)
    bool DecodeAnswer(bool writeAnswer);           // the decode table (AnalyseAnswer)
    struct AnswerDecoding;                         // the table and its decoders
    // The exchange log's hooks (ExchangeJournal.cpp): the transport's
    // Exchange timed; the row of the request once analysed (returns
    // accepted); a transport message, true when it reported a failed try.
    int32_t TimedExchange(ITransport& transport, const ExchangeParams& block);
    bool LogTransaction(bool delivered, bool accepted);
    void ReportOutcome(const exlog::ExchangeFacts& facts, bool delivered, bool accepted,
                       bool errorCode);  // RequestDone with the row's facts
    bool LogTransportMessage(const std::string& text, uint32_t kind, int32_t value);
    // The running job or polling pass was stopped or ended.
    bool StopRequested() const { return jobs_.Stopped(); }
    // The worker takes the prepared job: its fields become the engine's job fields.
    void BeginJob(PreparedJob job);
    // A field text of the running job (read when the job was started).
    std::string JobFieldText(int controlId) const;
    // Worker thread: shows what the transport reported (kinds 1 to 5) since
    // the last time, after the transport call that reported it has returned.
    // Returns the texts shown.
    std::vector<std::string> ShowTransportMessages();
    // The field texts a write of these parameters takes its values from.
    std::map<int, std::string> ReadWriteFieldTexts(const std::vector<uint16_t>& list);
    // Window thread: waits until nothing runs and holds the controller so
    // that no job or pass begins until Release.
    void HoldJobs();

    params::ValueStore values_;
    // The last analysed answer refused access (kCodeNoAccess); worker only.
    bool refusedAccess_ = false;

public:
    // The connection target: the chosen node and device and what the
    // connection workflow took from them.
    struct ConnectionTarget {
        std::array<uint8_t, kNodeDataSize> TargetNode{};        // node data part
        std::array<uint8_t, kDeviceRecordSize> TargetDevice{};  // device record
        int32_t ConnectionType = kConnectionDirect;
        int32_t IpPort = 0;
        std::string IpAddress;  // dotted decimal
        std::string Phone;      // the node's dial string, as stored
    };
    ConnectionTarget GetTarget() const;
    // The target device's record as the node base now holds it (after its
    // network number was changed there).
    void SetTargetDevice(const std::array<uint8_t, kDeviceRecordSize>& device);
    // The node whose line EnsureConnected opened or reused last.
    std::array<uint8_t, kNodeDataSize> GetConnectedNode() const;

private:
    exlog::ExchangeLog journal_;
    std::string journalFailure_;  // the transport's text of the last failed Exchange (worker)

    std::atomic<bool> ownerAttached_{false};
    std::atomic<bool> shutDown_{false};
    CWakingAtomic<bool> workerStop_{wake_, false};   // WorkerLoop ends
    CWakingAtomic<bool> closeQueued_{wake_, false};  // BreakConnection asked to close the line
    std::atomic<bool> workerRunning_{false};
    std::atomic<bool> remoteModemQueued_{false};  // a setup asked for since the last one began
    std::atomic<int> searchRequest_{0};  // the search request going out, 0 outside a search
    std::atomic<int> searchTotal_{0};
    // The search progress (worker, transport and window threads).
    std::mutex progressLock_;
    std::string progressText_;   // the latest progress text
    bool progressOwed_ = false;  // progressText_ waits for its turn
    bool progressTimerStarted_ = false;
    std::chrono::steady_clock::time_point progressShownAt_{};
    std::thread worker_;
    // Worker only: when the last polling pass began (see WaitPollPeriod);
    // none after a new connection. Not the clock's zero: that is the
    // machine's boot, and a period longer than its uptime would then hold
    // the first pass back.
    std::optional<std::chrono::steady_clock::time_point> lastPassStartedAt_;
    // Steady-clock nanoseconds of LastPolledAt and DiallingSince, 0 for none.
    std::atomic<int64_t> lastPolledNs_{0};
    std::atomic<int64_t> diallingSinceNs_{0};

    JobControl jobs_{wake_, Busy, WorkerCommand};
    std::map<int, std::string> jobFieldTexts_;  // worker: the running job's field texts
    // Polling readout (worker only): when it was last shown, and whether
    // newer values wait for their turn.
    CWorkerWake::Clock::time_point readoutShownAt_{};
    bool readoutOwed_ = false;

    SharedLibrary transportLibrary_;
    std::atomic<ITransport*> transport_{nullptr};

    mutable std::mutex textLock_;  // Password, RemoteModemInitString, messages
    std::string password_;
    std::string remoteModemInitString_;
    std::string lastMessage_;
    std::vector<std::string> messagesToShow_;  // reported (kinds 1 to 5), not yet shown

    mutable std::mutex channelLock_;
    ChannelSettings channel_;

    mutable std::mutex
        connectionLock_;  // target, ConnectedNode, LastConnectParams, ExchangeOptions
    ConnectionTarget target_;
    std::array<uint8_t, kNodeDataSize> connectedNode_{};
    ConnectParams lastConnectParams_{};
    std::array<int32_t, 6> exchangeOptions_{};
    // The text buffers of the last ConnectParams; LastConnectParams points here.
    std::array<char, kConnectTextSize> connectText1_{};
    std::array<char, kConnectTextSize> connectText2_{};
};
