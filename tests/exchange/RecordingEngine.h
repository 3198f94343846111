// The real CExchange with its worker thread, under a window that records
// every operation the engine asks of it. Field texts are set by the test;
// message boxes answer OK; the settings store lives in memory.
#pragma once

#include "exchange/CExchange.h"
#include "res/ResourceIds.h"
#include "tests/support/MemorySettingsStore.h"
#include "tests/support/ScriptedMeter.h"
#include "tests/support/ScriptedTransport.h"

#include <chrono>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace test_support {

// One message box request, copied into strings of its own so a test can inspect it after the job
// that raised it has ended. The owner is kept because tests tell boxes of the main window from
// those of the application.
struct Box {
    BoxOwner owner;
    std::string text;
    std::string caption;
    BoxIcon icon;
};

class RecordingEngine : public CExchange {
public:
    // The worker is not started here: a test calls StartWorker itself, after setting up whatever
    // the first job must see. Passing false for attachOwner leaves AttachOwner uncalled.
    explicit RecordingEngine(bool attachOwner = true) {
        ShutdownPauseMs = 0;
        ReleasePauseMs = 0;
        if (attachOwner) AttachOwner();
        StatusTextControl = res::maindlg::IDC_STATUS_TEXT;
    }
    // Shutdown has to run in this destructor, not in the base one. Once this body is left, mutex_
    // and the record vectors are destroyed and virtual calls no longer reach these overrides, so a
    // worker still running would touch dead members. A test may have called Shutdown already, so a
    // repeated call has to be harmless.
    ~RecordingEngine() override { Shutdown(); }

    // The worker operations, for tests that drive one of them directly
    // (only while the worker thread is not started).
    using CExchange::PollCurrentValues;
    using CExchange::SearchDevice;
    using CExchange::ShowTransportMessages;

    // ---- window operations
    void SetControlText(int controlId, const std::string& text) override {
        std::lock_guard lock(mutex_);
        texts_.emplace_back(controlId, text);
        log_.push_back("text " + std::to_string(controlId) + " " + text);
    }
    std::string GetControlText(int controlId) override {
        std::lock_guard lock(mutex_);
        return fields_[controlId];
    }
    void EnableControl(int controlId, bool enable) override {
        std::lock_guard lock(mutex_);
        log_.push_back("enable " + std::to_string(controlId) + (enable ? " 1" : " 0"));
    }
    void ShowValues(uint8_t jobKind) override {
        std::lock_guard lock(mutex_);
        shownKinds_.push_back(jobKind);
        shownValues_.push_back(GetValueStore().Values());
        log_.push_back("ShowValues " + std::to_string(jobKind));
    }
    void ClearFields() override { Log("ClearFields"); }
    void MarkFieldsUnknown() override { Log("MarkFieldsUnknown"); }
    void StartTimer(int timerId, int periodMs) override {
        std::lock_guard lock(mutex_);
        timers_.emplace_back(timerId, periodMs);
        if (timerId == res::maindlg::ID_TIMER_CONTROLS)
            log_.push_back("timer 4 controls " + std::to_string(ControlsEnabled.load()));
    }
    void KillTimer(int timerId) override { Log("kill " + std::to_string(timerId)); }
    void RepaintWindow() override { Log("Repaint"); }
    void DrawStatusPicture(int pictureId) override {
        std::lock_guard lock(mutex_);
        pictures_.push_back(pictureId);
        log_.push_back("picture " + std::to_string(pictureId));
    }
    int ShowMessageBox(BoxOwner owner, const std::string& text, const std::string& caption,
                       BoxIcon icon) override {
        std::function<void()> hook;
        {
            std::lock_guard lock(mutex_);
            // The lock rule: a box waits for the window, so no engine or
            // transport lock may be held by the thread that shows it.
            if (JobControl::HeldByThisThread() || ScriptedTransport::InOperationOnThisThread())
                lockRuleBreaks_.push_back(text);
            boxes_.push_back({owner, text, caption, icon});
            log_.push_back("box " + text);
            hook = onBox_;
        }
        if (hook) hook();
        return kBoxAnswerOk;
    }
    void ShowModes() override { Log("ShowModes"); }
    void ShowIndication() override { Log("ShowIndication"); }
    void ShowCoefficients() override { Log("ShowCoefficients"); }
    void ProcessPendingCalls() override {}  // the recorded calls run directly

    // ---- settings store
    int32_t GetProfileInt(const std::string& s, const std::string& k, int32_t d) override {
        // The four settings operations go straight to store: they take no lock on mutex_ and leave
        // no log entry.
        return store.GetProfileInt(s, k, d);
    }
    void WriteProfileInt(const std::string& s, const std::string& k, int32_t v) override {
        store.WriteProfileInt(s, k, v);
    }
    std::string GetProfileString(const std::string& s, const std::string& k,
                                 const std::string& d) override {
        return store.GetProfileString(s, k, d);
    }
    void WriteProfileString(const std::string& s, const std::string& k,
                            const std::string& v) override {
        store.WriteProfileString(s, k, v);
    }

    // ---- test access
    MemorySettingsStore store;

    void SetField(int controlId, std::string text) {
        std::lock_guard lock(mutex_);
        fields_[controlId] = std::move(text);
    }
    void OnBox(std::function<void()> hook) {
        std::lock_guard lock(mutex_);
        onBox_ = std::move(hook);
    }
    std::vector<Box> Boxes() const {
        std::lock_guard lock(mutex_);
        return boxes_;
    }
    // Boxes shown while a lock was held (the lock rule broken).
    std::vector<std::string> LockRuleBreaks() const {
        std::lock_guard lock(mutex_);
        return lockRuleBreaks_;
    }
    std::vector<std::string> BoxTexts() const {
        std::lock_guard lock(mutex_);
        std::vector<std::string> texts;
        for (const auto& b : boxes_) texts.push_back(b.text);
        return texts;
    }
    std::vector<std::pair<int, std::string>> Texts() const {
        std::lock_guard lock(mutex_);
        return texts_;
    }
    std::vector<std::string> TextsOf(int controlId) const {
        std::lock_guard lock(mutex_);
        std::vector<std::string> texts;
        for (const auto& [id, text] : texts_)
            if (id == controlId) texts.push_back(text);
        return texts;
    }
    std::vector<std::pair<int, int>> Timers() const {
        std::lock_guard lock(mutex_);
        return timers_;
    }
    int TimerCount(int timerId) const {
        std::lock_guard lock(mutex_);
        int n = 0;
        for (const auto& t : timers_) n += t.first == timerId;
        return n;
    }
    std::vector<int> Pictures() const {
        std::lock_guard lock(mutex_);
        return pictures_;
    }
    std::vector<uint8_t> ShownKinds() const {
        std::lock_guard lock(mutex_);
        return shownKinds_;
    }
    std::vector<params::DeviceValues> ShownValues() const {
        std::lock_guard lock(mutex_);
        return shownValues_;
    }
    std::vector<std::string> Log() const {
        std::lock_guard lock(mutex_);
        return log_;
    }
    int LogCount(const std::string& entry) const {
        std::lock_guard lock(mutex_);
        int n = 0;
        for (const auto& e : log_) n += e == entry;
        return n;
    }
    void ClearRecords() {
        std::lock_guard lock(mutex_);
        boxes_.clear();
        texts_.clear();
        timers_.clear();
        pictures_.clear();
        shownKinds_.clear();
        shownValues_.clear();
        log_.clear();
    }

    // True once no job is pending or running (WorkerCommand 1 taken and done).
    bool WaitIdle(std::chrono::milliseconds timeout = std::chrono::seconds(5)) const {
        return WaitFor(
            [this] {
                // The command is read before Busy. In the reverse order, a job taken between the
                // two reads could show Busy still 0 and the command already gone, and would pass
                // for idle.
                return WorkerCommand != kWorkerRunJob && WorkerCommand != kWorkerRemoteModem &&
                       Busy == 0;
            },
            timeout);
    }
    // Busy is only sampled, so a job that starts and ends between two samples is missed. Use this
    // with a job that something holds open, such as a scripted call or a box hook.
    bool WaitBusy(std::chrono::milliseconds timeout = std::chrono::seconds(5)) const {
        return WaitFor([this] { return Busy == 1; }, timeout);
    }
    // Starts a job as a window command does and waits for its end.
    bool Run(uint8_t jobKind, uint8_t command, std::vector<uint16_t> list, int trigger = 0) {
        // A refused start returns false at once. A true result says only that the job came to its
        // end, not that it succeeded: a read of parameter 300 is refused with an error box and Run
        // still returns true.
        if (!StartJob(jobKind, command, std::move(list), trigger)) return false;
        return WaitIdle();
    }
    bool Search() {
        // As with Run, the result tells that the worker became idle, not that a device was found.
        StartDeviceSearch();
        return WaitIdle();
    }

    static bool WaitFor(const std::function<bool()>& condition,
                        std::chrono::milliseconds timeout = std::chrono::seconds(5)) {
        const auto until = std::chrono::steady_clock::now() + timeout;
        // The condition is tested before the clock, so even a zero timeout tests it once. The
        // steady clock keeps the limit independent of changes to the system time.
        while (!condition()) {
            if (std::chrono::steady_clock::now() > until) return false;
            std::this_thread::sleep_for(std::chrono::microseconds(200));
        }
        return true;
    }

private:
    void Log(const std::string& entry) {
        std::lock_guard lock(mutex_);
        log_.push_back(entry);
    }

    mutable std::mutex mutex_;
    std::map<int, std::string> fields_;
    std::function<void()> onBox_;
    std::vector<Box> boxes_;
    std::vector<std::string> lockRuleBreaks_;
    std::vector<std::pair<int, std::string>> texts_;
    std::vector<std::pair<int, int>> timers_;
    std::vector<int> pictures_;
    std::vector<uint8_t> shownKinds_;
    std::vector<params::DeviceValues> shownValues_;
    std::vector<std::string> log_;
};

// A node data part and a device record as NodeBase.dat holds them.
inline std::array<uint8_t, kNodeDataSize> NodeData(const std::string& name, const std::string& type,
                                                   const std::string& phone = "") {
    // The bytes come from the record class itself, so the tests hold no second copy of the layout
    // that would have to follow a change.
    CNodeRecord node;
    node.SetName(name);
    node.SetConnectionType(type);
    node.SetPhone(phone);
    return node.DataToBytes();
}

inline std::array<uint8_t, kDeviceRecordSize> DeviceRecord(const std::string& name,
                                                           const std::string& netNumber,
                                                           const std::string& ip = "",
                                                           const std::string& port = "") {
    CDeviceRecord device;
    device.SetName(name);
    device.SetNetNumber(netNumber);
    device.SetIpAddress(ip);
    device.SetIpPort(port);
    return device.ToBytes();
}

// Windows-1251 bytes of the two Russian connection type texts.
inline const std::string kTypeDirect1251{nodebase::kTypeDirect};  // "прямое"
inline const std::string kTypeModem1251{nodebase::kTypeModem};    // "модем"

}  // namespace test_support
