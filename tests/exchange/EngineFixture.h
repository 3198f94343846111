// The engine with its worker running against a scripted transport whose
// responder is a scripted meter at address 1.
#pragma once

#include "tests/exchange/RecordingEngine.h"

#include <gtest/gtest.h>

namespace test_support {

class EngineTest : public ::testing::Test {
protected:
    void SetUp() override {
        meter.LoadDefaults(15);
        transport.SetResponder(meter.Responder());
        engine.UseTransport(&transport);
        engine.GetValueStore().SetNetAddress(1);
        if (startWorker) engine.StartWorker();
    }

    // Every engine test also checks the lock rule at each message box.
    void TearDown() override { EXPECT_EQ(engine.LockRuleBreaks(), std::vector<std::string>{}); }

    void SetFirmware(uint8_t firmware) {
        engine.GetValueStore().Update(
            [firmware](params::DeviceValues& v) { v.firmware = firmware; });
    }

    bool startWorker = true;  // false: the test drives worker operations itself
    // Declared first, destroyed last: the engine releases the transport.
    ScriptedMeter meter{1};
    ScriptedTransport transport;
    RecordingEngine engine;
};

inline std::vector<uint8_t> ReadBody(uint16_t param, uint8_t length) {
    return {0x66, static_cast<uint8_t>(param >> 8), static_cast<uint8_t>(param), 0, length};
}

inline std::vector<uint8_t> WriteBody(uint16_t param, const std::vector<uint8_t>& value) {
    const auto length = static_cast<uint8_t>(value.size());
    std::vector<uint8_t> body;
    body.reserve(6 + value.size());
    for (uint8_t b : {uint8_t{0x65}, static_cast<uint8_t>(param >> 8), static_cast<uint8_t>(param),
                      uint8_t{0}, length, length})
        body.push_back(b);
    for (uint8_t b : value) body.push_back(b);
    return body;
}

}  // namespace test_support
