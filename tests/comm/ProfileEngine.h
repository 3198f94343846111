// The real engine without its worker, under a window that does nothing, with
// its settings in a private-profile file of the test's own folder: for
// window tests that only need the engine's records and the settings file.
#pragma once

#include "base/Profile.h"
#include "tests/support/SilentEngine.h"
#include "tests/support/TempFolder.h"

#include <fstream>
#include <iterator>
#include <string>

namespace commtest {

class ProfileEngine : public test_support::SilentEngine {
public:
    ProfileEngine() : path(folder / "talvik.INI") { fw::SetProfilePath(path); }
    ~ProfileEngine() override { Shutdown(); }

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
