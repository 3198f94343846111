// The real engine under a window that does nothing: every window operation is
// empty, message boxes answer OK, settings give their defaults. Header only,
// so that the fuzz targets (built without the test support library) share it.
#pragma once

#include "exchange/CExchange.h"

namespace test_support {

class SilentEngine : public CExchange {
public:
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

    int32_t GetProfileInt(const std::string&, const std::string&, int32_t value) override {
        return value;
    }
    void WriteProfileInt(const std::string&, const std::string&, int32_t) override {}
    std::string GetProfileString(const std::string&, const std::string&,
                                 const std::string& value) override {
        return value;
    }
    void WriteProfileString(const std::string&, const std::string&, const std::string&) override {}
};

}  // namespace test_support
