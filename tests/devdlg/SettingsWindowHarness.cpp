/*
 * Runs the real main window against a scripted meter and drives it from inside its own modal
 * loops. Run installs a dialog hook that calls the test body when the main window comes up;
 * RunModal leaves a step in m_step, which the same hook hands to the chosen window. The body thus
 * runs nested in DoModal, and RunModal works only within Run. Requests are recorded by the
 * transport and writes by the meter, and the remaining functions wait for jobs and pick from those
 * records.
 */
#include "tests/devdlg/SettingsWindowHarness.h"

#include "framework/Profile.h"
#include "framework/TestDriver.h"

#include <QWidget>

#include <gtest/gtest.h>

SettingsWindowHarness::SettingsWindowHarness() : m_settingsFile(m_folder / "talvik.INI")
{
    fw::SetProfilePath(m_settingsFile);
    // No polling: its passes would only add requests to the records.
    fw::WriteProfileInt("Vortak", "AutoUpdateCurrent", 0);
    fw::SetPresenter(presenter);
    meter.LoadDefaults(21);
    transport.SetResponder(meter.Responder());
}

// Hook and presenter are set through free functions and would outlast the harness, so both are put
// back for the next test.
SettingsWindowHarness::~SettingsWindowHarness()
{
    fw::SetDialogHook({});
    fw::SetPresenter(std::make_shared<fw::CQtPresenter>());
}

void SettingsWindowHarness::Run(const std::function<void(SettingsMainDlg&)>& body)
{
    SettingsMainDlg main;
    main.ProgramDir = programDir.empty() ? m_folder.Path().string() : programDir;
    main.ShutdownPauseMs = 0;
    main.ReleasePauseMs = 0;
    m_main = &main;
    bool ran = false;
    fw::SetDialogHook([&](fw::CDialog& d, int) {
        if (&d == &main) {
            // The hook may fire again for the main window; the body must run once.
            if (ran)
                return;
            ran = true;
            // The window's own attempt to load Transport.so from the empty
            // folder has failed by now; its message is dropped.
            if (useScriptedTransport) {
                main.UseTransport(&transport);
                presenter->Clear();
            }
            body(main);
            main.EndDialog(fw::IDCANCEL);
            return;
        }
        if (&d == m_window && m_step) {
            // Taken out of m_step before the call, so a further hook call during the step cannot
            // start it again.
            auto step = std::move(m_step);
            m_step = nullptr;
            step(d);
            return;
        }
        // A dialog nobody expected is cancelled, as its modal loop would otherwise never return.
        d.EndDialog(fw::IDCANCEL);
    });
    main.DoModal();
    fw::SetDialogHook({});
    m_main = nullptr;
    ASSERT_TRUE(ran) << "the main window did not open";
}

int SettingsWindowHarness::RunModal(fw::CDialog& window, const std::function<void(fw::CDialog&)>& step)
{
    m_window = &window;
    bool leftOpen = false;
    m_step = [&](fw::CDialog& d) {
        EXPECT_TRUE(IsUp(d)) << "the window is not up";
        step(d);
        // Lets a close requested by the step take effect before the window is judged to be still
        // open.
        fw::test::ProcessEvents();
        if (IsUp(d)) {
            leftOpen = true;
            d.EndDialog(fw::IDCANCEL);
        }
    };
    const int result = window.DoModal();
    m_window = nullptr;
    m_step = nullptr;
    EXPECT_FALSE(leftOpen) << "the window was still open after the step";
    return result;
}

void SettingsWindowHarness::WaitForJobEnd(SettingsMainDlg& main)
{
    // An idle worker is not enough: Busy and timer 4 must clear too, so that the main window has
    // taken in the result.
    ASSERT_TRUE(fw::test::WaitUntil([&] {
        return main.WorkerCommand != kWorkerRunJob && main.Busy == 0 && !main.IsTimerRunning(4);
    })) << "the job did not end";
}

void SettingsWindowHarness::Search(SettingsMainDlg& main)
{
    main.StartDeviceSearch();
    WaitForJobEnd(main);
    ASSERT_EQ(main.DeviceFound, 1) << "the scripted meter was not found";
}

std::vector<std::vector<uint8_t>> SettingsWindowHarness::WritesOf(uint16_t param) const
{
    std::vector<std::vector<uint8_t>> out;
    for (const auto& [number, value] : meter.Writes())
        if (number == param)
            out.push_back(value);
    return out;
}

std::vector<std::vector<uint8_t>> SettingsWindowHarness::BodiesSince(std::size_t mark) const
{
    const auto bodies = transport.Bodies();
    // A mark beyond the end is clamped: mark 7 with 5 bodies gives an empty list.
    return {bodies.begin() + static_cast<std::ptrdiff_t>(std::min(mark, bodies.size())), bodies.end()};
}

bool IsUp(fw::CDialog& window)
{
    return window.IsWindow() && window.Window() && window.Window()->isVisible();
}

std::vector<uint8_t> ReadBody(uint16_t param, uint8_t length)
{
    return {'f', static_cast<uint8_t>(param >> 8), static_cast<uint8_t>(param & 0xFF), 0, length};
}

std::vector<uint8_t> WriteBody(uint16_t param, const std::vector<uint8_t>& value)
{
    const auto length = static_cast<uint8_t>(value.size());
    std::vector<uint8_t> body;
    body.reserve(6 + value.size());
    // The length goes in twice, so a two-byte value makes a body of 6 + 2 = 8 bytes. It is held in
    // one byte, which limits a value to 255 bytes.
    for (uint8_t b : {uint8_t{'e'}, static_cast<uint8_t>(param >> 8), static_cast<uint8_t>(param & 0xFF),
                      uint8_t{0}, length, length})
        body.push_back(b);
    for (uint8_t b : value)
        body.push_back(b);
    return body;
}
