// A transport object loaded from Transport.so, an emulator and the
// notifications, for the integration tests.
#pragma once

#include "tests/support/EmulatorProcess.h"
#include "tests/support/TransportLibrary.h"

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

// Gives the integration tests a loaded transport library, one transport object, an emulator and a
// record of notifications. Load replaces the current object and library, and Unload releases them
// in the order they need. A test starts the emulator first and then connects, since ConnectIp
// takes the port from the running emulator.
inline long MsSince(Clock::time_point start) {
    return static_cast<long>(
        std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count());
}

inline bool Contains(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
}

class TransportFixture : public ::testing::Test {
protected:
    void SetUp() override { Load({}); }
    void TearDown() override { Unload(); }

    void Load(const std::string& libraryPath) {
        Unload();
        library_ = std::make_unique<testsupport::TransportLibrary>(libraryPath);
        ASSERT_TRUE(library_->Loaded()) << library_->Error();
        transport_ = library_->Create();
        ASSERT_NE(transport_, nullptr);
    }

    // The object goes before the library, because its code lives there. Clearing the pointer makes
    // a second call harmless, which Load relies on.
    void Unload() {
        if (transport_) {
            if (closeOnTearDown_) transport_->Close();
            transport_->Release();
            transport_ = nullptr;
        }
        library_.reset();
    }

    void StartEmulator(const testsupport::EmulatorOptions& options) {
        std::string error;
        ASSERT_TRUE(emulator_.Start(options, &error)) << error;
    }

    // A negative port means the emulator's own; tests that need a closed or bridged port pass it.
    int32_t ConnectIp(int32_t type, int32_t readTimeoutMs, int32_t port = -1) {
        testsupport::ConnectBlock block(type, port < 0 ? emulator_.Port() : port, 9600, "127.0.0.1",
                                        "", &events_);
        block.params.readTimeoutMs = readTimeoutMs;
        return transport_->Connect(block.Params());
    }

    std::string ErrorText() { return transport_->GetErrorText(); }

    // Release alone drops a modem call at once (DTR), without Close's guard times.
    bool closeOnTearDown_ = true;
    std::unique_ptr<testsupport::TransportLibrary> library_;
    ITransport* transport_ = nullptr;
    // Nothing here clears the record, so counts add up over several connections in one test.
    testsupport::RecordingEvents events_;
    testsupport::EmulatorProcess emulator_;
};
