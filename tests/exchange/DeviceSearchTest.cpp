// The device search and the polling of current values.
#include "exchange/EngineTexts.h"
#include "params/ValueConversions.h"
#include "tests/exchange/EngineFixture.h"

#include <algorithm>
#include <atomic>
#include <future>
#include <utility>

namespace {

using namespace test_support;
namespace id = res::maindlg;

// Checks which parameters a device search reads for each firmware, what it shows and keeps when a
// read fails, and when polling of current values may follow. ReadBodies turns a list of parameter
// numbers into the exact request bodies, with lengths from its own table; a number missing there
// throws, so a new parameter needs an entry. Searches run on the worker, while the PollingPass
// tests mostly leave it stopped and call the polling step directly. LinkAlive and PollCurrent link
// the two halves: an answered exchange sets the first, the user's tick the second, and polling
// needs both.
std::vector<std::vector<uint8_t>> ReadBodies(const std::vector<uint16_t>& params) {
    static const std::map<uint16_t, uint8_t> lengths = {
        {1, 4},  {2, 1},  {4, 4},  {7, 1},  {8, 1},  {9, 4},  {10, 4}, {11, 4}, {12, 4},
        {27, 4}, {28, 4}, {29, 4}, {30, 4}, {35, 4}, {36, 4}, {39, 2}, {40, 1}, {41, 2},
        {43, 4}, {44, 4}, {45, 4}, {48, 2}, {49, 2}, {80, 0}, {5, 4},  {3, 4}};
    std::vector<std::vector<uint8_t>> bodies;
    for (uint16_t p : params) bodies.push_back(ReadBody(p, lengths.at(p)));
    return bodies;
}

// reads lists the requests in the order they must go out, not just as a set.
struct PassCase {
    uint8_t firmware;
    std::vector<uint16_t> reads;
};
void PrintTo(const PassCase& c, std::ostream* os) { *os << "version " << int{c.firmware}; }

// Every text of `shown` is one of `all`, in the same order.
bool IsInOrderWithin(const std::vector<std::string>& shown, const std::vector<std::string>& all) {
    auto next = all.begin();
    for (const std::string& text : shown) {
        next = std::find(next, all.end(), text);
        if (next == all.end()) return false;
        ++next;
    }
    return true;
}

class SearchPasses : public EngineTest, public ::testing::WithParamInterface<PassCase> {};

TEST_P(SearchPasses, ReadTheListOfTheFirmware) {
    meter.LoadDefaults(GetParam().firmware);
    ASSERT_TRUE(engine.Search());
    EXPECT_EQ(transport.Bodies(), ReadBodies(GetParam().reads));
    EXPECT_TRUE(engine.Boxes().empty());
    EXPECT_EQ(engine.DeviceFound, 1);
    EXPECT_FALSE(engine.NeedConnect);
    EXPECT_EQ(engine.ShownKinds(), std::vector<uint8_t>{1});
    // The requests' numbers as they go out, at the window's pace: the first
    // at once (the count is the newest meters' until the version is known),
    // a later one only when a period has passed since the last shown; the
    // scripted meter answers the whole search within about one.
    const std::size_t count = GetParam().reads.size();
    const std::vector<std::string> readout = engine.TextsOf(id::IDC_READOUT);
    const std::vector<std::string> head = {"ПОИСК ДАТЧИКА\r\n", "ПОИСК ДАТЧИКА\r\nЗапрос 1 из 24",
                                           "ДАТЧИК НАЙДЕН\r\n"};
    ASSERT_GE(readout.size(), head.size());
    EXPECT_EQ(std::vector<std::string>(readout.begin(), readout.begin() + 3), head);
    std::vector<std::string> progress;
    for (std::size_t k = 2; k <= count; ++k)
        progress.push_back("ДАТЧИК НАЙДЕН\r\nЗапрос " + std::to_string(k) + " из " +
                           std::to_string(count));
    EXPECT_TRUE(
        IsInOrderWithin(std::vector<std::string>(readout.begin() + 3, readout.end()), progress));
    EXPECT_LT(readout.size() - head.size(), progress.size() / 2) << "shown one by one";
    const auto v = engine.GetValueStore().Values();
    EXPECT_EQ(v.firmware, GetParam().firmware);
    EXPECT_EQ(v.pulseWeight, 0.5f);
    EXPECT_EQ(v.calibAdc2, 4000.0f);
    if (GetParam().firmware >= 16) {
        EXPECT_EQ(v.buildDate, "12.03.2010");
        EXPECT_DOUBLE_EQ(v.totalPlus, 2.5);  // 250 with m = 1
        EXPECT_DOUBLE_EQ(v.totalMinus, -0.4);
        EXPECT_EQ(v.dose, 777);
        EXPECT_EQ(v.indicationFilter, -5);
        EXPECT_EQ(v.outputModes, 0x0201);
    } else {
        EXPECT_EQ(v.buildDate, "");
        EXPECT_FALSE(engine.GetValueStore().IsKnown(80));
    }
}

// All lists start with the same five reads and end with 9 to 12. Firmware 16 and 21 put fifteen
// more in between: 5 + 15 + 4 = 24 against 5 + 4 = 9.
INSTANTIATE_TEST_SUITE_P(
    Firmware, SearchPasses,
    ::testing::Values(PassCase{15, {8, 7, 1, 2, 4, 9, 10, 11, 12}},
                      PassCase{16, {8,  7,  1,  2,  4,  80, 27, 49, 28, 29, 30, 43,
                                    44, 45, 40, 41, 39, 48, 36, 35, 9,  10, 11, 12}},
                      PassCase{21, {8,  7,  1,  2,  4,  80, 27, 49, 28, 29, 30, 43,
                                    44, 45, 40, 41, 39, 48, 36, 35, 9,  10, 11, 12}}),
    [](const auto& info) { return "Version" + std::to_string(info.param.firmware); });

TEST_F(EngineTest, ASearchClearsAndFillsTheWindowInOrder) {
    // The fixture's firmware 15 list does not read 44, so the flag can only be cleared by the
    // search start and nothing sets it again.
    engine.GetValueStore().SetKnown(44, true);
    ASSERT_TRUE(engine.Search());
    const auto log = engine.Log();
    // The old device's values leave the window and the controls are switched off before the search
    // is announced, so stale values do not stand next to the new status.
    const std::vector<std::string> head = {
        "MarkFieldsUnknown",           "text 1058 ",  "ClearFields",
        "timer 4 controls 0",          "picture 139", "text 1005 ",
        "text 1011 ПОИСК ДАТЧИКА\r\n",
    };
    ASSERT_GE(log.size(), head.size());
    EXPECT_EQ(std::vector<std::string>(log.begin(), log.begin() + head.size()), head);
    // The values are shown before the controls come back. The tail is shorter than the head, so
    // the size check above covers it too.
    const std::vector<std::string> tail = {"ShowValues 1", "timer 4 controls 1", "picture 140",
                                           "Repaint"};
    EXPECT_EQ(std::vector<std::string>(log.end() - tail.size(), log.end()), tail);
    EXPECT_EQ(engine.Timers().back(), (std::pair<int, int>{2, 750}));
    // The search start cleared the flags of the previous device.
    EXPECT_FALSE(engine.GetValueStore().IsKnown(44));
    EXPECT_EQ(engine.JobKind, kJobSearch);
}

// A request that takes long shows its own number on the progress timer's
// tick; a tick after the search's end shows nothing over its outcome.
TEST_F(EngineTest, ASlowSearchRequestShowsItsNumberOnTheProgressTick) {
    meter.LoadDefaults(21);
    std::promise<void> answerThird;
    const std::shared_future<void> thirdAnswered = answerThird.get_future().share();
    struct AnswerAtEnd {
        std::promise<void>& answer;
        bool done = false;
        void Now() {
            if (!std::exchange(done, true)) answer.set_value();
        }
        ~AnswerAtEnd() { Now(); }  // a failed check does not leave the worker waiting
    } answerAtEnd{answerThird};
    std::atomic<int> requests{0};
    transport.SetResponder([&, answer = meter.Responder()](const RecordedExchange& e) {
        if (++requests == 3) thirdAnswered.wait();
        return answer(e);
    });
    engine.StartDeviceSearch();
    ASSERT_TRUE(transport.WaitForExchanges(3));
    const std::string third = "ДАТЧИК НАЙДЕН\r\nЗапрос 3 из 24";
    // Shown at once when the period since the last text had passed, or else
    // held for the timer, which was started for it.
    if (engine.TextsOf(id::IDC_READOUT).back() != third) {
        EXPECT_GE(engine.TimerCount(id::ID_TIMER_SEARCH_PROGRESS), 1);
    }
    engine.ShowOwedSearchProgress();
    EXPECT_EQ(engine.TextsOf(id::IDC_READOUT).back(), third);
    for (const auto& [timer, periodMs] : engine.Timers()) {
        if (timer != id::ID_TIMER_SEARCH_PROGRESS) continue;
        EXPECT_TRUE(periodMs >= 1 && periodMs <= 33) << periodMs;
    }

    answerAtEnd.Now();
    ASSERT_TRUE(engine.WaitIdle());
    EXPECT_EQ(engine.DeviceFound, 1);
    const std::size_t shown = engine.TextsOf(id::IDC_READOUT).size();
    engine.ShowOwedSearchProgress();
    EXPECT_EQ(engine.TextsOf(id::IDC_READOUT).size(), shown);
}

TEST_F(EngineTest, AMeterThatDoesNotAnswerTheVersionIsNotFound) {
    // Leftovers of a previous device: the failed search must wipe the dead zone but keep the
    // address, which it needs to reach the meter.
    engine.GetValueStore().Update([](params::DeviceValues& v) {
        v.deadZone = 5.0f;
        v.netAddress = 1;
    });
    meter.SetSilent(8);
    ASSERT_TRUE(engine.Search());
    // The version decides what else to read, so without it no further request is sent.
    EXPECT_EQ(transport.ExchangeCount(), 1u);
    params::DeviceValues expected;
    expected.netAddress = 1;
    EXPECT_EQ(engine.GetValueStore().Values(), expected);
    EXPECT_EQ(engine.TextsOf(id::IDC_READOUT),
              (std::vector<std::string>{"ПОИСК ДАТЧИКА\r\n", "ПОИСК ДАТЧИКА\r\nЗапрос 1 из 24",
                                        "ДАТЧИК НЕ НАЙДЕН\r\n"}));
    EXPECT_EQ(engine.BoxTexts(), std::vector<std::string>{"Превышен тайм-аут ожидания ответа"});
    EXPECT_EQ(engine.Pictures().back(), 142);
    EXPECT_TRUE(engine.NeedConnect);
    EXPECT_EQ(engine.DeviceFound, 0);
    // Nothing was answered, so polling stays blocked as well.
    EXPECT_EQ(engine.LinkAlive, 0);
    EXPECT_TRUE(engine.ShownKinds().empty());
}

TEST_F(EngineTest, AFailureInTheSecondPassLeavesTheRestUnread) {
    meter.LoadDefaults(16);
    // The meter answers 27 with an error instead of staying silent, so the exchange itself gets
    // through.
    meter.SetError(27, 3);
    ASSERT_TRUE(engine.Search());
    EXPECT_EQ(transport.ExchangeCount(), 7u);  // 8, 7, 1, 2, 4, 80, 27
    const auto v = engine.GetValueStore().Values();
    // Values read before the failure are kept, while 27 itself and everything after it stay at
    // their defaults and unknown.
    EXPECT_EQ(v.buildDate, "12.03.2010");
    EXPECT_EQ(v.totalsExponent, 0);
    EXPECT_EQ(v.calibAdc1, 0.0f);
    EXPECT_FALSE(engine.GetValueStore().IsKnown(27));
    EXPECT_FALSE(engine.GetValueStore().IsKnown(49));
    EXPECT_EQ(engine.TextsOf(id::IDC_READOUT).back(), "ДАТЧИК НЕ НАЙДЕН\r\n");
    EXPECT_EQ(engine.DeviceFound, 0);
    EXPECT_TRUE(engine.NeedConnect);
    // The line answered, so polling may run.
    EXPECT_EQ(engine.LinkAlive, 1);
}

TEST_F(EngineTest, ANewDirectLineIsOpenedUntilASearchSucceeded) {
    meter.SetSilent(8);
    ASSERT_TRUE(engine.Search());
    // The counts in this test add up, because the records are not cleared between searches.
    EXPECT_EQ(transport.Count("Connect"), 1);
    // An empty error text still counts as a failure, so NeedConnect stays set and the line is
    // opened once more.
    meter.SetSilent(8, "");  // still failing, with an empty text
    ASSERT_TRUE(engine.Search());
    EXPECT_EQ(transport.Count("Connect"), 2);
    meter.ClearSilent(8);
    ASSERT_TRUE(engine.Search());
    EXPECT_EQ(transport.Count("Connect"), 3);
    EXPECT_EQ(engine.DeviceFound, 1);
    // Found: the next search uses the open line.
    ASSERT_TRUE(engine.Search());
    EXPECT_EQ(transport.Count("Connect"), 3);
    // Each of the three connects had its own Close; the fourth search adds neither.
    EXPECT_EQ(transport.Count("Close"), 3);
}

TEST_F(EngineTest, AConnectionThatFailsEndsTheSearchBeforeItStarts) {
    transport.QueueConnect({1, "Порт COM1 занят"});
    ASSERT_TRUE(engine.Search());
    EXPECT_EQ(engine.BoxTexts(), std::vector<std::string>{"Порт COM1 занят"});
    EXPECT_EQ(engine.Boxes()[0].caption, "Информация");
    EXPECT_EQ(transport.ExchangeCount(), 0u);
    // The line is opened before the window is touched, so a failed connect leaves the old fields
    // and picture in place.
    EXPECT_EQ(engine.LogCount("ClearFields"), 0);
    EXPECT_TRUE(engine.Pictures().empty());
    EXPECT_TRUE(engine.NeedConnect);
}

TEST_F(EngineTest, PollingFollowsASuccessfulSearch) {
    engine.PollCurrent = 1;
    meter.SetValue(5, FloatBytes(1.25f));
    ASSERT_TRUE(engine.Search());
    // Two polling results mean two finished passes, that is four reads on top of the nine of the
    // search: at least 13 bodies.
    ASSERT_TRUE(RecordingEngine::WaitFor([&] {
        const auto kinds = engine.ShownKinds();
        return std::count(kinds.begin(), kinds.end(), kJobPolling) >= 2;
    }));
    const auto bodies = transport.Bodies();
    // After the search's nine reads come the polling pairs 5, 3.
    ASSERT_GE(bodies.size(), 13u);
    // The worker is still polling when the bodies are copied, so the last pass may be half done.
    // The bound skips a read of 5 that has no 3 yet.
    for (std::size_t i = 9; i + 1 < bodies.size(); i += 2) {
        EXPECT_EQ(bodies[i], ReadBody(5, 4));
        EXPECT_EQ(bodies[i + 1], ReadBody(3, 4));
    }
    EXPECT_EQ(engine.ShownValues().back().flow, 1.25f);
    engine.PollCurrent = 0;
}

class PollingPass : public EngineTest {
protected:
    // Set in the constructor because SetUp reads it. With no worker, PollCurrentValues runs on the
    // test's own thread and the counts are exact.
    PollingPass() { startWorker = false; }
};

// Three conditions hold polling back, each tried with the other two allowing it: no live link, the
// tick removed, a job in progress.
TEST_F(PollingPass, NothingIsSentBeforeAnExchangeGotThrough) {
    engine.PollCurrent = 1;
    engine.LinkAlive = 0;
    engine.PollCurrentValues();
    EXPECT_EQ(transport.ExchangeCount(), 0u);
    engine.LinkAlive = 1;
    engine.PollCurrent = 0;
    engine.PollCurrentValues();
    EXPECT_EQ(transport.ExchangeCount(), 0u);
    engine.PollCurrent = 1;
    engine.Busy = 1;
    engine.PollCurrentValues();
    EXPECT_EQ(transport.ExchangeCount(), 0u);
}

TEST_F(PollingPass, OnePassReadsFlowAndCodeAndShowsThem) {
    engine.PollCurrent = 1;
    engine.LinkAlive = 1;
    meter.SetValue(5, FloatBytes(2.0f));
    meter.SetValue(3, FloatBytes(-12.7f));
    engine.PollCurrentValues();
    EXPECT_EQ(transport.Bodies(), ReadBodies({5, 3}));
    EXPECT_EQ(engine.ShownKinds(), std::vector<uint8_t>{kJobPolling});
    EXPECT_EQ(engine.GetValueStore().Values().adcCode, -12.7f);
    // A pass describes itself in the same job fields a user's job uses, which is why it must stay
    // out while one is prepared.
    EXPECT_EQ(engine.JobKind, kJobPolling);
    EXPECT_EQ(engine.RequestCommand, kCommandRead);
    // Polling never touches the status picture or the fields' state.
    EXPECT_TRUE(engine.Pictures().empty());
    EXPECT_EQ(engine.TimerCount(4), 0);
}

TEST_F(PollingPass, AFailureStopsPollingUntilTheNextExchange) {
    engine.PollCurrent = 1;
    engine.LinkAlive = 1;
    meter.SetSilent(5);
    engine.PollCurrentValues();
    EXPECT_EQ(transport.Bodies(), ReadBodies({5}));
    EXPECT_EQ(engine.LinkAlive, 0);
    EXPECT_EQ(engine.BoxTexts(), std::vector<std::string>{"Превышен тайм-аут ожидания ответа"});
    EXPECT_TRUE(engine.ShownKinds().empty());
    // The second call finds LinkAlive at 0 and sends nothing, so a dead line does not open a new
    // box on every pass.
    engine.PollCurrentValues();
    EXPECT_EQ(transport.ExchangeCount(), 1u);
}

TEST_F(PollingPass, UntickingEndsPollingAfterThePassInProgress) {
    engine.PollCurrent = 1;
    engine.LinkAlive = 1;
    transport.SetResponder([&](const RecordedExchange& r) {
        engine.PollCurrent = 0;  // the user unticks during the pass
        return meter.Answer(r);
    });
    engine.PollCurrentValues();
    // The tick is removed during the read of 5, yet 3 is still read and the pair is shown:
    // PollCurrent is checked between passes, not between requests.
    EXPECT_EQ(transport.ExchangeCount(), 2u);
    EXPECT_EQ(engine.ShownKinds(), std::vector<uint8_t>{kJobPolling});
    engine.PollCurrentValues();
    EXPECT_EQ(transport.ExchangeCount(), 2u);
}

TEST_F(PollingPass, APreparedJobKeepsItsFieldsAndRunsFirst) {
    engine.PollCurrent = 1;
    engine.LinkAlive = 1;
    engine.SetField(id::IDC_COMPARATOR1, "3.6");
    ASSERT_TRUE(engine.StartJob(kJobList, kCommandWrite, {44}, 1177));
    engine.SetField(id::IDC_COMPARATOR1, "9");  // typed after the command: not this job's
    engine.PollCurrentValues();
    EXPECT_EQ(transport.ExchangeCount(), 0u);
    EXPECT_EQ(engine.Jobs().CurrentPhase(), JobControl::Phase::Prepared);
    engine.StartWorker();
    ASSERT_TRUE(engine.WaitIdle());
    ASSERT_GE(transport.ExchangeCount(), 1u);
    EXPECT_EQ(transport.Bodies().front(), WriteBody(44, FloatBytes(params::FlowToWire(3.6))));
}

TEST_F(PollingPass, ATriggerButtonOfAnEarlierJobIsLeftAlone) {
    engine.StartWorker();
    engine.SetField(id::IDC_COMPARATOR1, "3.6");
    ASSERT_TRUE(engine.Run(kJobList, kCommandWrite, {44}, 1177));
    // The write has already enabled button 1177 once; clearing the log leaves just what polling
    // adds.
    engine.ClearRecords();
    engine.PollCurrent = 1;
    // Three exchanges cover at least both reads of one pass, and WaitIdle below lets the pass in
    // progress finish before the log is checked.
    ASSERT_TRUE(transport.WaitForExchanges(3));
    engine.PollCurrent = 0;
    ASSERT_TRUE(engine.WaitIdle());
    EXPECT_EQ(engine.LogCount("enable 1177 1"), 0);
}

}  // namespace
