// The engine with its window operations carried out for a terminal: no
// fields, timers or pictures; a message box becomes a line on standard error
// and is kept as the reason of the meter being read. The settings come from
// the settings file the reader was given, read with the profile functions
// the window uses; the reader never writes that file.
//
// The engine calls these operations from its worker and from the
// transport's threads: every one is thread-safe and none waits for another
// thread, so ProcessPendingCalls has nothing to do.
#pragma once

#include "exchange/CExchange.h"
#include "reader/Console.h"
#include "reader/IniSettings.h"
#include "sets/SetRunner.h"
#include "writelog/WriteJournal.h"

#include <map>

#include <mutex>
#include <string>

namespace reader {

class TerminalEngine : public CExchange {
public:
    TerminalEngine(std::string programDir, std::string iniPath, Console& console);
    ~TerminalEngine() override;

    // Loads the channel settings and the transport, starts the worker.
    void Start();

    // The meter the next messages belong to ("<node> / <device>"); forgets
    // the messages of the one before.
    void BeginMeter(const std::string& label);
    // The text of the last message box since BeginMeter, empty when none.
    std::string LastBoxText() const;
    // The readout box's text without its line ends.
    std::string ReadoutText() const;

    // The text a write of a value field takes (the fields the reader has).
    void SetFieldText(int controlId, const std::string& text);
    // Every write of this engine goes to the journal (shared, thread-safe).
    void SetJournal(writelog::WriteJournal* journal) { journal_ = journal; }
    // The outcomes a set's step waits for.
    sets::OutcomeTap& Tap() { return tap_; }
    void RequestDone(const RequestOutcome& outcome) override;

    // ===== Window operations =====
    void SetControlText(int controlId, const std::string& text) override;
    std::string GetControlText(int controlId) override;
    void EnableControl(int, bool) override {}
    void ShowValues(uint8_t) override {}
    void ClearFields() override {}
    void MarkFieldsUnknown() override {}
    void StartTimer(int, int) override {}
    void KillTimer(int) override {}
    void RepaintWindow() override {}
    void DrawStatusPicture(int) override {}
    int ShowMessageBox(BoxOwner owner, const std::string& text, const std::string& caption,
                       BoxIcon icon) override;
    void ShowModes() override {}
    void ShowIndication() override {}
    void ShowCoefficients() override {}
    void ProcessPendingCalls() override {}

    // ===== Settings store: the settings file, read only =====
    int32_t GetProfileInt(const std::string& section, const std::string& key,
                          int32_t def) override {
        return settings_.GetProfileInt(section, key, def);
    }
    void WriteProfileInt(const std::string&, const std::string&, int32_t) override {}
    std::string GetProfileString(const std::string& section, const std::string& key,
                                 const std::string& def) override {
        return settings_.GetProfileString(section, key, def);
    }
    void WriteProfileString(const std::string&, const std::string&, const std::string&) override {}

private:
    IniSettings settings_;
    Console& console_;
    bool started_ = false;

    mutable std::mutex lock_;
    std::string label_;
    std::string lastBox_;
    std::string readout_;
    std::map<int, std::string> fields_;

    writelog::WriteJournal* journal_ = nullptr;
    sets::OutcomeTap tap_;
};

}  // namespace reader
