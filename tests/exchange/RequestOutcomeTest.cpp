// What the engine reports of each request (RequestDone): the write's value
// and the values before and after it, a refusal's code, the time stamp in
// front of a write, and no password bytes.
#include "tests/exchange/EngineFixture.h"

#include "params/ParamCatalogue.h"
#include "res/ResourceIds.h"

#include <mutex>

namespace {

using namespace test_support;
namespace id = res::maindlg;

// Runs single jobs against a scripted meter and checks the record handed to RequestDone for each
// request. The engine subclass gathers these records under a mutex, and the fixture fills the
// value store and connects meter, transport and engine before it starts the worker. Each test runs
// one job, takes a copy of the records and looks at the last one or at a fixed index.
class OutcomeEngine : public RecordingEngine {
public:
    void RequestDone(const RequestOutcome& outcome) override {
        std::lock_guard lock(mutex_);
        outcomes_.push_back(outcome);
    }
    std::vector<RequestOutcome> Outcomes() {
        // The returned copy is made before the guard is released, so a report from another thread
        // cannot change the vector during the copy.
        std::lock_guard lock(mutex_);
        return outcomes_;
    }

private:
    std::mutex mutex_;
    std::vector<RequestOutcome> outcomes_;
};

class RequestOutcomes : public ::testing::Test {
protected:
    void SetUp() override {
        meter.LoadDefaults(21);
        transport.SetResponder(meter.Responder());
        engine.UseTransport(&transport);
        // These are the values the tests expect to see again: 0.5 as the dead zone before a write,
        // 0x0810 as the modes after a refusal.
        engine.GetValueStore().Update([](params::DeviceValues& v) {
            v.netAddress = 1;
            v.firmware = 21;
            v.deadZone = 0.5f;
            v.outputModes = 0x0810;
        });
        engine.StartWorker();
    }
    // Members are destroyed in reverse order, so the engine goes first, while the transport it
    // points to still exists.
    ScriptedMeter meter{1};
    ScriptedTransport transport;
    OutcomeEngine engine;
};

TEST_F(RequestOutcomes, AWriteAfterItsTimeStampWithTheValuesBeforeAndAfter) {
    // The text 36 leaves as 10.0: 36 / 3.6, the ratio of m³/h to l/s.
    engine.SetField(id::IDC_DEAD_ZONE, "36");
    ASSERT_TRUE(engine.Run(kJobList, kCommandWrite, {params::kDeadZone}));
    const auto outcomes = engine.Outcomes();
    ASSERT_EQ(outcomes.size(), 2u);
    EXPECT_EQ(outcomes[0].param, params::kTimeStamp);
    EXPECT_TRUE(outcomes[0].accepted);
    const RequestOutcome& write = outcomes[1];
    EXPECT_EQ(write.param, params::kDeadZone);
    EXPECT_TRUE(write.write);
    EXPECT_TRUE(write.delivered);
    EXPECT_TRUE(write.accepted);
    EXPECT_EQ(write.errorCode, 0);
    EXPECT_EQ(write.sent, FloatBytes(10.0f));
    EXPECT_EQ(write.before.deadZone, 0.5f);
    EXPECT_EQ(write.after.deadZone, 10.0f);
    EXPECT_EQ(write.address, 1);
}

TEST_F(RequestOutcomes, ARefusalCarriesItsCodeAndTheRestoredValues) {
    meter.RequirePassword(1234);
    engine.OutputModesToWrite = 0x0001;
    ASSERT_TRUE(engine.Run(kJobList, kCommandWrite, {params::kOutputModes}));
    const auto outcomes = engine.Outcomes();
    ASSERT_FALSE(outcomes.empty());
    const RequestOutcome& write = outcomes.back();
    EXPECT_EQ(write.param, params::kOutputModes);
    EXPECT_FALSE(write.accepted);
    EXPECT_EQ(write.errorCode, 6);
    // The 16-bit value goes out low byte first, so 0x0001 becomes 01 00.
    EXPECT_EQ(write.sent, (std::vector<uint8_t>{0x01, 0x00}));
    // The modes the meter has stay in the store, as for the composition.
    EXPECT_EQ(write.after.outputModes, 0x0810);
    EXPECT_EQ(engine.GetValueStore().Values().outputModes, 0x0810);
}

TEST_F(RequestOutcomes, ThePasswordsBytesAreNotHandedOn) {
    engine.SetPassword("1234");
    ASSERT_TRUE(engine.Run(kJobList, kCommandWrite, {params::kPassword}));
    const auto outcomes = engine.Outcomes();
    ASSERT_EQ(outcomes.back().param, params::kPassword);
    EXPECT_TRUE(outcomes.back().sent.empty());
}

TEST_F(RequestOutcomes, ReadsAreReportedToo) {
    ASSERT_TRUE(engine.Run(kJobList, kCommandRead, {params::kIndicationTime}));
    const auto outcomes = engine.Outcomes();
    ASSERT_EQ(outcomes.size(), 1u);
    EXPECT_FALSE(outcomes[0].write);
    EXPECT_TRUE(outcomes[0].accepted);
    EXPECT_TRUE(outcomes[0].sent.empty());
}

}  // namespace
