// The meter's answers: error codes, soft code 1, access refusals, decoding.
#include "exchange/EngineTexts.h"
#include "tests/exchange/EngineFixture.h"

#include <functional>

namespace {

using namespace test_support;
namespace id = res::maindlg;

// An error code with the text that its message box must show.
struct CodeCase {
    uint8_t code;
    const char* message;
};

// Run returns true even when the meter answers with an error, so the outcome is read from the
// boxes, the flags and the last picture. Code 0 counts as a failure as well when it comes in an
// error answer, and it gets the general text with its number.
TEST_F(EngineTest, EveryErrorCodeShowsItsMessageAndEndsTheList) {
    const CodeCase cases[] = {
        {2, "Ошибка: попытка чтения параметра, доступного только для записи!"},
        {3, "Ошибка формирования пакета данных!"},
        {4, "Ошибка формирования пакета данных!"},
        {5, "Ошибка: попытка записи параметра, доступного только для чтения!"},
        {0, "Ответ содержит код ошибки! Код 0"},
        {9, "Ответ содержит код ошибки! Код 9"},
        {127, "Ответ содержит код ошибки! Код 127"},
        {255, "Ответ содержит код ошибки! Код 255"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(int{c.code});
        // One engine serves all the rounds, so boxes, exchanges and flags are cleared first;
        // otherwise the counts below would add up from code to code.
        engine.ClearRecords();
        transport.ClearRecords();
        engine.GetValueStore().ClearFlags();
        transport.QueueAnswer(ErrorAnswer(1, 0x66, c.code));
        ASSERT_TRUE(engine.Run(kJobList, kCommandRead, {5, 3}));
        // Two parameters were asked for, but the error on 5 ends the list before 3 is sent.
        EXPECT_EQ(transport.ExchangeCount(), 1u);
        const auto boxes = engine.Boxes();
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_EQ(boxes[0].text, c.message);
        EXPECT_EQ(boxes[0].caption, "Ошибка");
        EXPECT_EQ(boxes[0].icon, BoxIcon::Error);
        EXPECT_FALSE(engine.GetValueStore().IsKnown(5));
        EXPECT_FALSE(engine.GetValueStore().IsRejected(5));
        EXPECT_EQ(engine.Pictures().back(), 142);
    }
}

// The function byte 0xE6 is 0x66 with its top bit set, which marks an error answer. With code 1
// the byte after it is still taken as the value: 0x2A is stored as 42, and the parameter is both
// known and rejected. No box appears and the last picture is the one of a good list.
TEST_F(EngineTest, CodeOneIsSoftAndKeepsTheValue) {
    transport.QueueAnswer({0x00, 0xE6, 0x01, 0x2A});
    ASSERT_TRUE(engine.Run(kJobList, kCommandRead, {40}));
    EXPECT_TRUE(engine.Boxes().empty());
    EXPECT_TRUE(engine.GetValueStore().IsRejected(40));
    EXPECT_TRUE(engine.GetValueStore().IsKnown(40));
    EXPECT_EQ(engine.GetValueStore().Values().indicationTime, 42);
    EXPECT_EQ(engine.Pictures().back(), 140);

    // The next normal answer clears the error flag.
    ASSERT_TRUE(engine.Run(kJobList, kCommandRead, {40}));
    // The queue is used up, so this time the scripted meter answered with its own value 5, which
    // replaces the 42.
    EXPECT_FALSE(engine.GetValueStore().IsRejected(40));
    EXPECT_EQ(engine.GetValueStore().Values().indicationTime, 5);
}

// Building the write request already puts the new dead zone into the store, so a refusal has to
// bring back 1.5. The refusal of 4 also ends the list, and 44 is not sent.
TEST_F(EngineTest, AccessRefusedWithoutPasswordRestoresTheValuesAndTellsTheUser) {
    engine.GetValueStore().Update([](params::DeviceValues& v) { v.deadZone = 1.5f; });
    engine.SetField(id::IDC_DEAD_ZONE, "36");
    meter.RequirePassword(1234);
    ASSERT_TRUE(engine.Run(kJobList, kCommandWrite, {4, 44}));
    EXPECT_EQ(transport.ExchangeCount(), 1u);
    // The value stored at build time is undone.
    EXPECT_EQ(engine.GetValueStore().Values().deadZone, 1.5f);
    // The fields are refilled from the restored store before the message.
    const auto log = engine.Log();
    const auto show = std::find(log.begin(), log.end(), "ShowValues 1");
    const auto box = std::find(log.begin(), log.end(),
                               "box Ошибка: у Вас нет прав доступа.Необходимо ввести пароль!");
    // Both entries must be found before their order is compared. A missing box would give
    // log.end(), which lies after show and would let the comparison pass.
    ASSERT_NE(show, log.end());
    ASSERT_NE(box, log.end());
    EXPECT_LT(show, box);
    EXPECT_EQ(engine.ShownValues().back().deadZone, 1.5f);
    EXPECT_EQ(engine.Boxes().back().caption, "Ошибка");
    EXPECT_EQ(engine.Pictures().back(), 142);
}

// The composition to write is held in IndicationToWrite, apart from the store. The store may show
// 0x000A only once the meter has accepted it; until then it keeps 0x0013, the composition the
// meter still has.
TEST_F(EngineTest, ARefusedIndicationWriteKeepsTheMetersComposition) {
    engine.GetValueStore().SetIndication(0x0013);
    engine.IndicationToWrite = 0x000A;
    meter.RequirePassword(1234);
    ASSERT_TRUE(engine.Run(kJobList, kCommandWrite, {39}));
    EXPECT_EQ(engine.GetValueStore().Values().indication, 0x0013);

    // With the password the write is accepted and the store follows it.
    engine.SetPassword("1234");
    // The password goes first in the list, because the meter has to accept it before it takes 39.
    ASSERT_TRUE(engine.Run(kJobList, kCommandWrite, {176, 39}));
    EXPECT_EQ(engine.GetValueStore().Values().indication, 0x000A);
}

// An accepted password lets the engine answer one refusal by itself: it sends the password, then
// the refused write again. The user sees no box as long as the second attempt goes through.
TEST_F(EngineTest, AnAcceptedPasswordIsRepeatedOnceWithoutMessage) {
    meter.RequirePassword(1234);
    engine.SetPassword("1234");
    ASSERT_TRUE(engine.Run(kJobList, kCommandWrite, {176}));
    // The repeat depends on a password accepted earlier, so the test stops here if that has not
    // happened.
    ASSERT_EQ(engine.PasswordAccepted, 1);
    // The device forgets the access (time over): the first refusal repeats
    // the password and the write, silently.
    meter.RevokeAccess();
    engine.SetField(id::IDC_COMPARATOR1, "3.6");
    transport.ClearRecords();
    ASSERT_TRUE(engine.Run(kJobList, kCommandWrite, {44}));
    const auto bodies = transport.Bodies();
    ASSERT_EQ(bodies.size(), 3u);
    // The field is in units 3.6 times smaller than the meter's, so "3.6" goes out as 1.0. The
    // first and third bodies are the same write, with the password between them.
    EXPECT_EQ(bodies[0], WriteBody(44, FloatBytes(1.0f)));
    EXPECT_EQ(bodies[1], WriteBody(176, U32Bytes(1234)));
    EXPECT_EQ(bodies[2], WriteBody(44, FloatBytes(1.0f)));
    EXPECT_TRUE(engine.Boxes().empty());
    EXPECT_EQ(engine.Pictures().back(), 140);
    // The inserted password must leave the engine on the command of the user's list.
    EXPECT_EQ(engine.RequestCommand, kCommandWrite);
}

// The single repeat must not become a loop. Here the meter refuses 44 with code 6 even after the
// password is accepted again, so the second refusal shows the box and ends the list.
TEST_F(EngineTest, TheSecondRefusalAfterTheRepeatShowsTheMessage) {
    engine.SetPassword("1234");
    ASSERT_TRUE(engine.Run(kJobList, kCommandWrite, {176}));
    ASSERT_EQ(engine.PasswordAccepted, 1);
    meter.SetError(44, 6);  // refused whatever the password
    engine.SetField(id::IDC_COMPARATOR1, "3.6");
    transport.ClearRecords();
    ASSERT_TRUE(engine.Run(kJobList, kCommandWrite, {44, 43}));
    const auto bodies = transport.Bodies();
    ASSERT_EQ(bodies.size(), 3u);  // write, password, write; 43 is not reached
    // Byte 2 of a body is the low byte of the parameter number, and 176 fits into it whole.
    EXPECT_EQ(bodies[1][2], 176);
    EXPECT_EQ(engine.BoxTexts(),
              std::vector<std::string>{"Ошибка: у Вас нет прав доступа.Необходимо ввести пароль!"});
    // Both refusals of 44 count, the silent one and the one that was reported.
    EXPECT_EQ(engine.AccessDeniedCount, 2);

    // Without a new password entry, the next refusal is reported at once.
    engine.ClearRecords();
    transport.ClearRecords();
    ASSERT_TRUE(engine.Run(kJobList, kCommandWrite, {44}));
    // The one repeat has been spent, so there is a single exchange and the box comes straight
    // away.
    EXPECT_EQ(transport.ExchangeCount(), 1u);
    EXPECT_EQ(engine.Boxes().size(), 1u);

    // A new password entry allows one repeat again.
    engine.SetPassword("1234");
    engine.ClearRecords();
    transport.ClearRecords();
    ASSERT_TRUE(engine.Run(kJobList, kCommandWrite, {44}));
    // SetPassword by itself renews the repeat: 176 was not in this list, yet write, password and
    // write were sent again.
    EXPECT_EQ(transport.ExchangeCount(), 3u);
}

// If the repeated password is itself refused, the write is not sent a second time. The box gives
// the reason of the password's answer, code 5, and not the missing access that started the repeat.
TEST_F(EngineTest, AFailedPasswordRepeatEndsTheList) {
    engine.SetPassword("1234");
    ASSERT_TRUE(engine.Run(kJobList, kCommandWrite, {176}));
    meter.SetError(44, 6);
    // Set after the first run, because the password has to be accepted once before the engine will
    // repeat it.
    meter.SetError(176, 5);
    engine.SetField(id::IDC_COMPARATOR1, "3.6");
    transport.ClearRecords();
    ASSERT_TRUE(engine.Run(kJobList, kCommandWrite, {44}));
    EXPECT_EQ(transport.ExchangeCount(), 2u);
    EXPECT_EQ(engine.BoxTexts(),
              std::vector<std::string>{
                  "Ошибка: попытка записи параметра, доступного только для чтения!"});
    EXPECT_EQ(engine.RequestCommand, kCommandWrite);
}

// The meter's count is 250 in every case; stored is what the store must hold for that exponent.
struct TotalCase {
    int16_t exponent;
    double stored;
};

// The scale starts again between 1 and 0. With exponent 1 a count is 10 l, so 250 counts are 2500
// l, stored as 2.5 cubic metres; exponent 3 gives 250. From 0 downwards the result is in litres:
// 250, then 25 at -1 and 2.5 at -2. Equal stored numbers can therefore mean different volumes, and
// the exponent has to be kept beside them.
TEST_F(EngineTest, TotalsAreScaledByTheirExponent) {
    const TotalCase cases[] = {{3, 250}, {2, 25}, {1, 2.5}, {0, 250}, {-1, 25}, {-2, 2.5}};
    meter.SetValue(28, U32Bytes(250));
    meter.SetValue(29, U32Bytes(250));
    meter.SetValue(30, U32Bytes(250));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.exponent);
        meter.SetValue(49, U16Bytes(static_cast<uint16_t>(c.exponent)));
        // The exponent 49 stands first because the totals are scaled while they are decoded, with
        // the exponent that is in the store at that moment.
        ASSERT_TRUE(engine.Run(kJobList, kCommandRead, {49, 28, 29, 30}));
        const auto v = engine.GetValueStore().Values();
        EXPECT_EQ(v.totalsExponent, c.exponent);
        EXPECT_DOUBLE_EQ(v.totalPlus, c.stored);
        EXPECT_DOUBLE_EQ(v.totalMinus, c.stored);
        EXPECT_DOUBLE_EQ(v.total, c.stored);
    }
    EXPECT_TRUE(engine.Boxes().empty());
}

// The exponent 4 lies outside the range from -2 to 3. The engine cannot scale the total then, so
// it keeps the earlier 7.5, shows a warning with the information icon and ends the list before 29.
TEST_F(EngineTest, AnInvalidExponentWarnsAndKeepsTheTotal) {
    engine.GetValueStore().Update([](params::DeviceValues& v) {
        v.totalsExponent = 4;
        v.totalPlus = 7.5;
    });
    ASSERT_TRUE(engine.Run(kJobList, kCommandRead, {28, 29}));
    EXPECT_EQ(transport.ExchangeCount(), 1u);
    const auto boxes = engine.Boxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, "Недопустимое значение множителя для интергралов!");
    EXPECT_EQ(boxes[0].caption, "Предупреждение");
    EXPECT_EQ(boxes[0].icon, BoxIcon::Information);
    EXPECT_DOUBLE_EQ(engine.GetValueStore().Values().totalPlus, 7.5);
    EXPECT_EQ(engine.Pictures().back(), 142);
}

// Signs must survive the decoding: -5 travels as 0xFFFB and has to come back as -5, while the
// single byte 200 must stay 200 and not turn into -56. Parameters 1, 7, 39 and 48 are not set
// here, so their expected values are the scripted meter's own.
TEST_F(EngineTest, ReadAnswersAreDecodedIntoTheirStoredTypes) {
    meter.SetValue(41, U16Bytes(static_cast<uint16_t>(-5)));
    meter.SetValue(2, {200});
    meter.SetValue(27, U32Bytes(static_cast<uint32_t>(-7)));
    meter.SetValue(45, U32Bytes(0x01020304));
    meter.SetValue(49, U16Bytes(static_cast<uint16_t>(-2)));
    meter.SetValue(36, FloatBytes(20.0f));
    meter.SetValue(8, {21});
    ASSERT_TRUE(engine.Run(kJobList, kCommandRead, {41, 2, 27, 45, 49, 36, 8, 1, 7, 39, 48}));
    const auto v = engine.GetValueStore().Values();
    EXPECT_EQ(v.indicationFilter, -5);
    EXPECT_EQ(v.nominalDiameter, 200);
    EXPECT_EQ(v.operatingTime, -7);
    EXPECT_EQ(v.dose, 0x01020304);
    EXPECT_EQ(v.totalsExponent, -2);
    EXPECT_EQ(v.currentHighLimit, 20.0f);
    EXPECT_EQ(v.firmware, 21);
    EXPECT_EQ(v.pulseWeight, 0.5f);
    EXPECT_EQ(v.netAddress, 1);
    EXPECT_EQ(v.indication, 0x15);
    EXPECT_EQ(v.outputModes, 0x0201);
    for (uint16_t n : {41, 2, 27, 45, 49, 36, 8, 1, 7, 39, 48})
        EXPECT_TRUE(engine.GetValueStore().IsKnown(n)) << n;
    // Reading the address stores it as the last one used.
    EXPECT_EQ(engine.store.Get("Vortak", "LastNetNum"), "1");
    // Outside a search the version does not touch the readout box.
    EXPECT_TRUE(engine.TextsOf(id::IDC_READOUT).empty());
    // Neither window is marked as open, so reading 39 and 48 must not try to refresh them.
    EXPECT_EQ(engine.LogCount("ShowIndication"), 0);
    EXPECT_EQ(engine.LogCount("ShowModes"), 0);
}

// Every row of the decode table: the answer's bytes land in their own field,
// in its stored type, and nothing else of the store changes. A byte beyond
// the value shows that each decoder reads its own length only.
struct DecodeCase {
    const char* name;
    uint16_t param;
    std::vector<uint8_t> data;
    // Makes the one expected change on a copy of the values taken before the read.
    std::function<void(params::DeviceValues&)> expect;
};
// GoogleTest finds this by the type's namespace and prints the name in place of the raw bytes of
// the struct.
void PrintTo(const DecodeCase& c, std::ostream* os) { *os << c.name; }

class DecodeRow : public EngineTest, public ::testing::WithParamInterface<DecodeCase> {};

TEST_P(DecodeRow, FillsItsFieldOnly) {
    const DecodeCase& c = GetParam();
    // The copy is taken before the exchange, so comparing the whole struct afterwards also catches
    // a change in some other field.
    params::DeviceValues expected = engine.GetValueStore().Values();
    c.expect(expected);
    std::vector<uint8_t> answer = ReadAnswer(1, c.data);
    answer.push_back(0xA5);
    transport.QueueAnswer(answer);
    ASSERT_TRUE(engine.Run(kJobList, kCommandRead, {c.param}));
    EXPECT_EQ(engine.GetValueStore().Values(), expected);
    EXPECT_TRUE(engine.GetValueStore().IsKnown(c.param));
    EXPECT_TRUE(engine.Boxes().empty());
    EXPECT_EQ(engine.Pictures().back(), 140);
}

using V = params::DeviceValues;
// The high values tell signed fields from unsigned ones: 0xFFFF becomes -1 in the filter, while
// 0x8001 stays as it is in the indication. 0xFFFFFFFE is a dose of -2. The totals are expected
// unscaled, which relies on the exponent in the fixture's initial store. For 176 and 179 no field
// changes, although the parameter is still marked as known.
INSTANTIATE_TEST_SUITE_P(
    Cases, DecodeRow,
    ::testing::Values(
        DecodeCase{"PulseWeight", 1, FloatBytes(0.25f), [](V& v) { v.pulseWeight = 0.25f; }},
        DecodeCase{"NominalDiameter", 2, {250}, [](V& v) { v.nominalDiameter = 250; }},
        DecodeCase{"AdcCode", 3, FloatBytes(1234.5f), [](V& v) { v.adcCode = 1234.5f; }},
        DecodeCase{"DeadZone", 4, FloatBytes(0.01f), [](V& v) { v.deadZone = 0.01f; }},
        DecodeCase{"Flow", 5, FloatBytes(-2.5f), [](V& v) { v.flow = -2.5f; }},
        DecodeCase{"NetAddress", 7, {17}, [](V& v) { v.netAddress = 17; }},
        DecodeCase{"Firmware", 8, {23}, [](V& v) { v.firmware = 23; }},
        DecodeCase{"CalibAdc1", 9, FloatBytes(100.0f), [](V& v) { v.calibAdc1 = 100.0f; }},
        DecodeCase{"CalibFlow1", 10, FloatBytes(1.5f), [](V& v) { v.calibFlow1 = 1.5f; }},
        DecodeCase{"CalibAdc2", 11, FloatBytes(900.0f), [](V& v) { v.calibAdc2 = 900.0f; }},
        DecodeCase{"CalibFlow2", 12, FloatBytes(12.5f), [](V& v) { v.calibFlow2 = 12.5f; }},
        DecodeCase{"OperatingTime", 27, U32Bytes(0x80000001u),
                   [](V& v) { v.operatingTime = static_cast<int32_t>(0x80000001u); }},
        DecodeCase{"TotalPlus", 28, U32Bytes(250), [](V& v) { v.totalPlus = 250; }},
        DecodeCase{"TotalMinus", 29, U32Bytes(static_cast<uint32_t>(-40)),
                   [](V& v) { v.totalMinus = -40; }},
        DecodeCase{"Total", 30, U32Bytes(7), [](V& v) { v.total = 7; }},
        DecodeCase{"CurrentLowLimit", 35, FloatBytes(0.5f), [](V& v) { v.currentLowLimit = 0.5f; }},
        DecodeCase{"CurrentHighLimit", 36, FloatBytes(30.0f),
                   [](V& v) { v.currentHighLimit = 30.0f; }},
        DecodeCase{"Indication", 39, U16Bytes(0x8001), [](V& v) { v.indication = 0x8001; }},
        DecodeCase{"IndicationTime", 40, {255}, [](V& v) { v.indicationTime = 255; }},
        DecodeCase{"IndicationFilter", 41, U16Bytes(0xFFFF), [](V& v) { v.indicationFilter = -1; }},
        DecodeCase{"Comparator2", 43, FloatBytes(4.0f), [](V& v) { v.comparator2 = 4.0f; }},
        DecodeCase{"Comparator1", 44, FloatBytes(8.0f), [](V& v) { v.comparator1 = 8.0f; }},
        DecodeCase{"Dose", 45, U32Bytes(0xFFFFFFFEu), [](V& v) { v.dose = -2; }},
        DecodeCase{"OutputModes", 48, U16Bytes(0x1234), [](V& v) { v.outputModes = 0x1234; }},
        DecodeCase{"TotalsExponent", 49, U16Bytes(3), [](V& v) { v.totalsExponent = 3; }},
        DecodeCase{"BuildDate", 80, TextBytes("01.02.2013"),
                   [](V& v) { v.buildDate = "01.02.2013"; }},
        // Never read by the program: an answer to one keeps nothing.
        DecodeCase{"Password", 176, U32Bytes(99), [](V&) {}},
        DecodeCase{"TimeStamp", 179, U32Bytes(99), [](V&) {}}),
    [](const auto& info) { return std::string(info.param.name); });

// The limit holds for the stored value as well as for the label: 150 characters become 99 in both.
TEST_F(EngineTest, TheBuildDateIsCutTo99CharactersAndShown) {
    const std::string longText(150, 'D');
    meter.SetValue(80, TextBytes(longText));
    ASSERT_TRUE(engine.Run(kJobList, kCommandRead, {80}));
    EXPECT_EQ(engine.GetValueStore().Values().buildDate, std::string(99, 'D'));
    EXPECT_EQ(engine.TextsOf(id::IDC_BUILD_DATE).back(), std::string(99, 'D'));

    // An empty text is a valid answer and has to clear the earlier date, not leave it standing.
    meter.SetValue(80, {});
    ASSERT_TRUE(engine.Run(kJobList, kCommandRead, {80}));
    EXPECT_EQ(engine.GetValueStore().Values().buildDate, "");
    EXPECT_EQ(engine.TextsOf(id::IDC_BUILD_DATE).back(), "");
}

TEST_F(EngineTest, TheBuildDateLabelShowsTheCp1251TextUpToItsFirstZeroByte) {
    // "Март 2010" in Windows-1251, a zero byte, then bytes that are not part of it.
    const std::string bytes = "\xcc\xe0\xf0\xf2 2010" + std::string(1, '\0') + "\xff junk";
    // The zero byte is joined on as a string of its own, because a literal converted to
    // std::string would end at it and the bytes after it would be lost.
    meter.SetValue(80, TextBytes(bytes));
    ASSERT_TRUE(engine.Run(kJobList, kCommandRead, {80}));
    EXPECT_EQ(engine.TextsOf(id::IDC_BUILD_DATE).back(), "Март 2010");
    // The stored value keeps the meter's bytes; the report decodes them the same way.
    EXPECT_EQ(engine.GetValueStore().Values().buildDate, bytes);
}

// The open flags decide whether a read refreshes a window. The log is not cleared between the
// runs, so a count that stays at 1 after the write means no further refresh.
TEST_F(EngineTest, OpenSettingsWindowsAreRefreshedByTheirReads) {
    engine.IndicationOpen = 1;
    engine.OutputModesOpen = 1;
    ASSERT_TRUE(engine.Run(kJobList, kCommandRead, {39, 48}));
    EXPECT_EQ(engine.LogCount("ShowIndication"), 1);
    EXPECT_EQ(engine.LogCount("ShowModes"), 1);
    // Writes of the same parameters do not refresh them.
    ASSERT_TRUE(engine.Run(kJobList, kCommandWrite, {39, 48}));
    EXPECT_EQ(engine.LogCount("ShowIndication"), 1);
    EXPECT_EQ(engine.LogCount("ShowModes"), 1);
}

// Three conditions must meet: the calibration job, an open window and a list that reached its end.
// The counts run on through the test, so each 1 after the second run means that nothing new was
// shown. The error on 11 breaks the third condition, the plain job the first.
TEST_F(EngineTest, CalibrationPointsAreShownAfterTheirWholeListOnly) {
    ASSERT_TRUE(engine.Run(kJobCalibration, kCommandRead, {9, 10, 11, 12}));
    EXPECT_EQ(engine.LogCount("ShowCoefficients"), 0);  // the window is not open
    engine.CalibCoeffOpen = 1;
    ASSERT_TRUE(engine.Run(kJobCalibration, kCommandRead, {9, 10, 11, 12}));
    EXPECT_EQ(engine.LogCount("ShowCoefficients"), 1);
    meter.SetError(11, 3);
    ASSERT_TRUE(engine.Run(kJobCalibration, kCommandRead, {9, 10, 11, 12}));
    EXPECT_EQ(engine.LogCount("ShowCoefficients"), 1);
    // The same list as a plain job does not show them.
    meter.ClearError(11);
    ASSERT_TRUE(engine.Run(kJobList, kCommandRead, {9, 10, 11, 12}));
    EXPECT_EQ(engine.LogCount("ShowCoefficients"), 1);
}

// ---- answers shorter than their parameter needs

struct ShortCase {
    const char* name;
    uint16_t param;
    std::vector<uint8_t> answer;
    // The least number of bytes the answer must have, counting the three of the header: address,
    // function and count. A float needs 3 + 4 = 7, a one-byte value 4.
    int needed;
};
// Prints the case by its name in GoogleTest's messages.
void PrintTo(const ShortCase& c, std::ostream* os) { *os << c.name; }

class ShortAnswer : public EngineTest, public ::testing::WithParamInterface<ShortCase> {};

TEST_P(ShortAnswer, FailsWithItsOwnMessageAndChangesNothing) {
    const ShortCase& c = GetParam();
    // Recognisable values in the fields the cases ask for, so that a partial decode would show up
    // in the comparison.
    engine.GetValueStore().Update([](params::DeviceValues& v) {
        v.flow = 3.0f;
        v.buildDate = "old";
        v.indicationTime = 9;
    });
    // Stale bytes from an earlier, longer answer lie in the buffer.
    ASSERT_TRUE(engine.Run(kJobList, kCommandRead, {36}));
    // Taken after the read of 36, since that read changes the store itself.
    const params::DeviceValues before = engine.GetValueStore().Values();
    engine.ClearRecords();

    transport.QueueAnswer(c.answer);
    ASSERT_TRUE(engine.Run(kJobList, kCommandRead, {c.param, 3}));
    // One exchange was for 36 and one for the short answer; the transport's records are not
    // cleared between them. Parameter 3 was not asked for.
    EXPECT_EQ(transport.ExchangeCount(), 2u);  // the list ended at the short answer
    const auto boxes = engine.Boxes();
    ASSERT_EQ(boxes.size(), 1u);
    // The message names both lengths. For a float answered with five bytes it says 5 received and
    // 7 required.
    EXPECT_EQ(boxes[0].text, "Неполный ответ прибора: получено байт " +
                                 std::to_string(c.answer.size()) + ", требуется " +
                                 std::to_string(c.needed) + "!");
    EXPECT_EQ(boxes[0].caption, "Ошибка");
    EXPECT_EQ(engine.GetValueStore().Values(), before);
    EXPECT_FALSE(engine.GetValueStore().IsKnown(c.param));
    EXPECT_FALSE(engine.GetValueStore().IsRejected(c.param));
    EXPECT_EQ(engine.Pictures().back(), 142);
}

// For text, the answer's own count sets the need: a count of 10 requires 3 + 10 = 13 bytes. A soft
// error with code 1 needs its value too, so 0xE6 without one fails. With fewer than three bytes
// the header itself is incomplete, and 3 is reported whatever the parameter's type.
INSTANTIATE_TEST_SUITE_P(
    Cases, ShortAnswer,
    ::testing::Values(ShortCase{"FloatWithTwoBytes", 5, {1, 0x66, 4, 0x00, 0x00}, 7},
                      ShortCase{"FloatWithoutValue", 5, {1, 0x66, 4}, 7},
                      ShortCase{"ByteWithoutValue", 40, {1, 0x66, 1}, 4},
                      ShortCase{"TextShorterThanItsCount", 80, {1, 0x66, 10, 'a', 'b'}, 13},
                      ShortCase{"SoftErrorWithoutValue", 40, {1, 0xE6, 1}, 4},
                      ShortCase{"HeaderOnlyTwoBytes", 5, {1, 0x66}, 3},
                      ShortCase{"Nothing", 5, {}, 3}),
    [](const auto& info) { return std::string(info.param.name); });

// The reply carries an ordinary float answer but reports a length of 5000. The reported length has
// to be checked before anything is decoded, or the decoder would trust bytes outside the buffer;
// the correct value in the answer is therefore not taken either.
TEST_F(EngineTest, AnAnswerLengthBeyondTheBufferIsRefused) {
    ScriptedReply reply = ScriptedReply::Answer(ReadAnswer(1, FloatBytes(1.0f)));
    reply.reportedLength = 5000;
    transport.QueueReply(reply);
    ASSERT_TRUE(engine.Run(kJobList, kCommandRead, {5}));
    EXPECT_EQ(engine.BoxTexts(), std::vector<std::string>{"Недопустимая длина ответа прибора!"});
    EXPECT_FALSE(engine.GetValueStore().IsKnown(5));
}

// Two bytes are less than the header that an acknowledgement needs as well. The new address 25
// must not take effect without a complete one, or the engine would go on to call a meter that may
// still be at 1.
TEST_F(EngineTest, AShortWriteAcknowledgementIsRefusedToo) {
    engine.SetField(id::IDC_NET_ADDRESS, "25");
    transport.QueueAnswer({1, 0x65});
    ASSERT_TRUE(engine.Run(kJobList, kCommandWrite, {7}));
    EXPECT_EQ(engine.GetValueStore().NetAddress(), 1);
    EXPECT_EQ(engine.Boxes().size(), 1u);
}

}  // namespace
