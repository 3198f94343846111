// The real engine without its worker, under a window that does nothing, with
// its settings in a private-profile file of the test's own folder: for
// window tests that only need the engine's records and the settings file.
#pragma once

#include "base/Profile.h"
#include "exchange/CExchange.h"
#include "tests/support/TempFolder.h"

#include <fstream>
#include <iterator>
#include <string>

namespace commtest {

class ProfileEngine : public CExchange {
public:
    ProfileEngine() : path(folder / "talvik.INI") { fw::SetProfilePath(path); }
    ~ProfileEngine() override { Shutdown(); }

    void SetControlText(int, const std::string&) override {}
    std::string GetControlText(int) override { return {}; }
    void EnableControl(int, bool) override {}
    void ShowValues(uint8_t) override {}
    void ClearFields() override {}
    void MarkFieldsUnknown() override {}
    void StartTimer(int, int) override {}
    void KillTimer(int) override {}
    void RepaintWindow() override {}
    void DrawStatusPicture(int) override {}
    int ShowMessageBox(BoxOwner, const std::string&, const std::string&, BoxIcon) override {
        return kBoxAnswerOk;
    }
    void ShowModes() override {}
    void ShowIndication() override {}
    void ShowCoefficients() override {}
    void ProcessPendingCalls() override {}

    int32_t GetProfileInt(const std::string& s, const std::string& k, int32_t d) override {
        return fw::GetProfileInt(s, k, d);
    }
    void WriteProfileInt(const std::string& s, const std::string& k, int32_t v) override {
        fw::WriteProfileInt(s, k, v);
    }
    std::string GetProfileString(const std::string& s, const std::string& k,
                                 const std::string& d) override {
        return fw::GetProfileString(s, k, d);
    }
    void WriteProfileString(const std::string& s, const std::string& k,
                            const std::string& v) override {
        fw::WriteProfileString(s, k, v);
    }

    // The settings file's bytes; empty when it does not exist.
    std::string FileText() const {
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }

    testsupport::TempFolder folder;
    std::string path;
};

}  // namespace commtest
