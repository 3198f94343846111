// The real main window on the offscreen platform with the engine on a
// scripted transport and meter, holding the three settings windows as
// members and forwarding the engine's ShowModes / ShowIndication /
// ShowCoefficients to them, the way the program wires them.
//
//   SettingsWindowHarness h;
//   h.meter.SetValue(48, test_support::U16Bytes(0x0810));
//   h.Run([&](SettingsMainDlg& main) {
//       h.Search(main);
//       h.RunModal(main.outputModes, [&](fw::CDialog& d) { ...; d.EndDialog(fw::IDOK); });
//   });
#pragma once

#include "devdlg/CalibCoeffDlg.h"
#include "devdlg/IndicationDlg.h"
#include "devdlg/OutputModesDlg.h"
#include "framework/Dialog.h"
#include "framework/MessageBox.h"
#include "mainwnd/MainDlg.h"
#include "tests/support/ScriptedMeter.h"
#include "tests/support/ScriptedTransport.h"
#include "tests/support/TempFolder.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class SettingsMainDlg : public CMainDlg {
public:
    devdlg::COutputModesDlg outputModes{*this, [this] { ReadOutputModes(); }, this};
    devdlg::CIndicationDlg indication{*this, [this] { ReadIndication(); }, [this] { WriteIndication(); }, this};
    devdlg::CCalibCoeffDlg calibCoeffs{*this, [this] { ReadCalibCoeffs(); }, this};

protected:
    void ShowModes() override { outputModes.ShowModes(); }
    void ShowIndication() override { indication.ShowIndication(); }
    void ShowCoefficients() override { calibCoeffs.ShowCoefficients(); }
};

class SettingsWindowHarness {
public:
    SettingsWindowHarness();
    ~SettingsWindowHarness();

    // Opens the main window, swaps the scripted transport in, runs body
    // inside the window's modal run and closes the window afterwards.
    void Run(const std::function<void(SettingsMainDlg&)>& body);
    // Runs window modally (owned by the main window); step runs once it is
    // up and must end it (unless the window ends itself). Returns the
    // result of the run; a window still open after step is cancelled and
    // counted as a failure.
    int RunModal(fw::CDialog& window, const std::function<void(fw::CDialog&)>& step);

    // A device search on the scripted meter, waited for to its end.
    void Search(SettingsMainDlg& main);
    // Waits until the job a command started has ended and its controls
    // state is applied.
    void WaitForJobEnd(SettingsMainDlg& main);

    // Values the meter received for param, in order.
    std::vector<std::vector<uint8_t>> WritesOf(uint16_t param) const;
    // Bodies of the requests sent since the mark (the transport's count).
    std::size_t Mark() const { return transport.ExchangeCount(); }
    std::vector<std::vector<uint8_t>> BodiesSince(std::size_t mark) const;

    test_support::ScriptedTransport transport;
    test_support::ScriptedMeter meter;
    std::shared_ptr<fw::CRecordingPresenter> presenter = std::make_shared<fw::CRecordingPresenter>();
    // False: the window keeps the transport it loaded itself from
    // programDir (the real Transport.so when that is the build's bin folder).
    bool useScriptedTransport = true;
    std::string programDir;   // empty: an empty folder of the harness

private:
    testsupport::TempFolder m_folder;
    std::string m_settingsFile;
    fw::CDialog* m_main = nullptr;
    fw::CDialog* m_window = nullptr;
    std::function<void(fw::CDialog&)> m_step;
};

// The window is on screen (an ended run hides it at once, before it is
// destroyed).
bool IsUp(fw::CDialog& window);

// Request bodies as the transport gets them: 'f', parameter (high byte
// first), 0, value length; 'e', parameter, 0, length, length, value.
std::vector<uint8_t> ReadBody(uint16_t param, uint8_t length);
std::vector<uint8_t> WriteBody(uint16_t param, const std::vector<uint8_t>& value);
