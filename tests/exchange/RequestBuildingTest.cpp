// Request bodies and write values, as they reach the transport.
#include "exchange/EngineTexts.h"
#include "tests/exchange/EngineFixture.h"

#include <ctime>

namespace {

using namespace test_support;
namespace id = res::maindlg;

// A parameter and the length expected in its read request. Parameter 80 is the one case here with
// length 0.
struct ReadCase {
    uint16_t param;
    uint8_t length;
};

TEST_F(EngineTest, EveryReadBodyOfTheRequestTable) {
    meter.LoadDefaults(21);
    const ReadCase cases[] = {
        {1, 4},  {2, 1},  {3, 4},  {4, 4},  {5, 4},  {7, 1},  {8, 1},  {9, 4},  {10, 4},
        {11, 4}, {12, 4}, {27, 4}, {49, 2}, {28, 4}, {29, 4}, {30, 4}, {35, 4}, {36, 4},
        {39, 2}, {40, 1}, {41, 2}, {43, 4}, {44, 4}, {45, 4}, {48, 2}, {80, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.param);
        // Cleared for each case, so that the count of one below speaks of this parameter alone.
        transport.ClearRecords();
        ASSERT_TRUE(engine.Run(kJobList, kCommandRead, {c.param}));
        const auto exchanges = transport.Exchanges();
        ASSERT_EQ(exchanges.size(), 1u);
        EXPECT_EQ(exchanges[0].body, ReadBody(c.param, c.length));
        // Address and answer capacity are the same for each parameter in the table, whatever
        // length it asks for.
        EXPECT_EQ(exchanges[0].address, 1);
        EXPECT_EQ(exchanges[0].answerCapacity, 2148);
    }
    EXPECT_TRUE(engine.Boxes().empty());
    // Reading parameter 80 sends exactly 0x66, 0x00, 0x50, 0x00, 0x00.
    EXPECT_EQ(ReadBody(80, 0), (std::vector<uint8_t>{0x66, 0x00, 0x50, 0x00, 0x00}));
}

// The text as typed into the field and the bytes it must become, low byte first.
struct WriteCase {
    uint16_t param;
    int field;  // 0: the value comes from the engine (indication, modes, password)
    const char* text;
    std::vector<uint8_t> value;
};

TEST_F(EngineTest, EveryWriteBodyOfTheRequestTable) {
    engine.IndicationToWrite = 0x1234;
    engine.OutputModesToWrite = 0x0503;
    engine.SetPassword("305419896");  // 0x12345678
    const WriteCase cases[] = {
        {40, id::IDC_DISPLAY_TIME, "25", {0x19}},
        {4, id::IDC_DEAD_ZONE, "36", FloatBytes(10.0f)},
        {7, id::IDC_NET_ADDRESS, "1", {0x01}},
        {41, id::IDC_DISPLAY_FILTER, "300", {0x2C, 0x01}},
        {43, id::IDC_COMPARATOR2, "3.6", FloatBytes(1.0f)},
        {44, id::IDC_COMPARATOR1, "7.2", FloatBytes(2.0f)},
        {39, 0, "", {0x34, 0x12}},
        {48, 0, "", {0x03, 0x05}},
        {176, 0, "", {0x78, 0x56, 0x34, 0x12}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.param);
        if (c.field) engine.SetField(c.field, c.text);
        transport.ClearRecords();
        ASSERT_TRUE(engine.Run(kJobList, kCommandWrite, {c.param}));
        const auto bodies = transport.Bodies();
        ASSERT_EQ(bodies.size(), 1u);
        EXPECT_EQ(bodies[0], WriteBody(c.param, c.value));
    }
    // Writing 25 to parameter 40 sends 0x65, 0x00, 0x28, 0x00, 0x01, 0x01, 0x19.
    EXPECT_EQ(WriteBody(40, {0x19}),
              (std::vector<uint8_t>{0x65, 0x00, 0x28, 0x00, 0x01, 0x01, 0x19}));
    EXPECT_TRUE(engine.Boxes().empty());
}

TEST_F(EngineTest, TimeStampCarriesTheCurrentTimeLeastSignificantByteFirst) {
    // The time is taken before and after the job, so the stamp only has to lie between the two,
    // both ends included; a second that passes during the run does no harm.
    const auto before = static_cast<uint32_t>(std::time(nullptr));
    ASSERT_TRUE(engine.Run(kJobList, kCommandWrite, {179}));
    const auto after = static_cast<uint32_t>(std::time(nullptr));
    const auto bodies = transport.Bodies();
    ASSERT_EQ(bodies.size(), 1u);
    // Six bytes of header and four of value. The header carries the value length twice, here 04
    // 04, as 01 01 does for the one-byte write of parameter 40.
    ASSERT_EQ(bodies[0].size(), 10u);
    EXPECT_EQ(std::vector<uint8_t>(bodies[0].begin(), bodies[0].begin() + 6),
              (std::vector<uint8_t>{0x65, 0x00, 0xB3, 0x00, 0x04, 0x04}));
    // The bytes are promoted to int before shifting. The top one is cast first, since a byte of
    // 0x80 or more shifted by 24 would not fit into a signed int.
    const uint32_t stamp = bodies[0][6] | bodies[0][7] << 8 | bodies[0][8] << 16 |
                           static_cast<uint32_t>(bodies[0][9]) << 24;
    EXPECT_GE(stamp, before);
    EXPECT_LE(stamp, after);
}

TEST_F(EngineTest, AParameterOutsideTheTableIsRefusedBeforeSending) {
    // Run returns true although the request is refused, because the job itself was started and has
    // ended.
    ASSERT_TRUE(engine.Run(kJobList, kCommandRead, {300}));
    EXPECT_EQ(transport.ExchangeCount(), 0u);
    const auto boxes = engine.Boxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, "Попытка создания недопустимого запроса!");
    EXPECT_EQ(boxes[0].owner, BoxOwner::Application);
    EXPECT_EQ(boxes[0].icon, BoxIcon::Error);
    EXPECT_EQ(engine.Pictures().back(), 142);
}

TEST_F(EngineTest, AWriteOfAReadOnlyParameterFailsWithoutMessage) {
    // Parameter 1 must end the list. Parameter 4 is writable, so going on to it would lead to an
    // exchange or to an empty-field box, and the checks below allow neither.
    ASSERT_TRUE(engine.Run(kJobList, kCommandWrite, {1, 4}));
    EXPECT_EQ(transport.ExchangeCount(), 0u);
    EXPECT_TRUE(engine.Boxes().empty());
    EXPECT_EQ(engine.Pictures().back(), 142);
}

struct EmptyFieldCase {
    uint16_t param;
    int field;
    const char* message;
};

TEST_F(EngineTest, AnEmptyFieldShowsItsMessageAndSendsNothing) {
    const EmptyFieldCase cases[] = {
        {4, id::IDC_DEAD_ZONE, "Введите значение для зоны нечувствительности!"},
        {7, id::IDC_NET_ADDRESS, "Введите сетевой адрес!"},
        {40, id::IDC_DISPLAY_TIME, "Введите значение времени индикации!"},
        {41, id::IDC_DISPLAY_FILTER, "Введите значение постоянной фильтра индикации!"},
        {43, id::IDC_COMPARATOR2, "Введите значение!"},
        {44, id::IDC_COMPARATOR1, "Введите значение!"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.param);
        // Boxes are counted for each case, while the transport records are kept, so the check
        // after the loop covers all the cases together.
        engine.ClearRecords();
        engine.SetField(c.field, "");
        ASSERT_TRUE(engine.Run(kJobList, kCommandWrite, {c.param}));
        const auto boxes = engine.Boxes();
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_EQ(boxes[0].text, c.message);
        EXPECT_EQ(boxes[0].caption, "Предупреждение");
        EXPECT_EQ(boxes[0].icon, BoxIcon::Information);
        EXPECT_EQ(boxes[0].owner, BoxOwner::MainWindow);
    }
    EXPECT_EQ(transport.ExchangeCount(), 0u);
}

TEST_F(EngineTest, BlanksAreNotEmptyAndConvertToZero) {
    // Only a text of length zero counts as empty. Two blanks pass that check, the conversion finds
    // no digits, and 0.0 is really written to the device.
    engine.SetField(id::IDC_COMPARATOR2, "  ");
    ASSERT_TRUE(engine.Run(kJobList, kCommandWrite, {43}));
    ASSERT_EQ(transport.ExchangeCount(), 1u);
    EXPECT_EQ(transport.Bodies()[0], WriteBody(43, FloatBytes(0.0f)));
    EXPECT_TRUE(engine.Boxes().empty());
}

TEST_F(EngineTest, AWrittenFlowIsStoredInLitresPerSecondAtBuildTime) {
    engine.SetField(id::IDC_DEAD_ZONE, "36");
    // The device does not answer: the value stored at build time stays.
    meter.SetSilent(4);
    // With no answer from the device, the 10.0 checked below can only come from building the
    // request: 36 / 3.6.
    ASSERT_TRUE(engine.Run(kJobList, kCommandWrite, {4}));
    EXPECT_EQ(engine.GetValueStore().Values().deadZone, 10.0f);
    EXPECT_EQ(transport.Bodies()[0], WriteBody(4, FloatBytes(10.0f)));
}

TEST_F(EngineTest, IntegerFieldsKeepTheirLowBytes) {
    struct Case {
        uint16_t param;
        int field;
        const char* text;
        std::vector<uint8_t> value;
    };
    // Values that are too large are cut, not refused. 300 is 0x012C and keeps 0x2C, which is 44;
    // -5 in two bytes is 0xFFFB; 70000 is 0x11170 and keeps 0x1170. Conversion stops at the first
    // character that is no digit, so "12abc" gives 12.
    const Case cases[] = {
        {40, id::IDC_DISPLAY_TIME, "300", {44}},
        {41, id::IDC_DISPLAY_FILTER, "-5", {0xFB, 0xFF}},
        {41, id::IDC_DISPLAY_FILTER, "70000", {0x70, 0x11}},
        {40, id::IDC_DISPLAY_TIME, "12abc", {12}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        engine.SetField(c.field, c.text);
        transport.ClearRecords();
        ASSERT_TRUE(engine.Run(kJobList, kCommandWrite, {c.param}));
        ASSERT_EQ(transport.Bodies().size(), 1u);
        EXPECT_EQ(transport.Bodies()[0], WriteBody(c.param, c.value));
    }
    // Depends on the order of the cases: the last one writes parameter 40 with 12, replacing what
    // the first left.
    EXPECT_EQ(engine.GetValueStore().Values().indicationTime, 12);
}

TEST_F(EngineTest, FirmwareTwentyOneStampsEveryWriteFirst) {
    engine.SetField(id::IDC_COMPARATOR1, "3.6");
    // 20 and 21 lie on the two sides of the limit; 30 shows that later versions stamp as well.
    for (const uint8_t firmware : {uint8_t{20}, uint8_t{21}, uint8_t{30}}) {
        SCOPED_TRACE(int{firmware});
        SetFirmware(firmware);
        transport.ClearRecords();
        ASSERT_TRUE(engine.Run(kJobList, kCommandWrite, {44}));
        const auto bodies = transport.Bodies();
        ASSERT_EQ(bodies.size(), firmware >= 21 ? 2u : 1u);
        if (firmware >= 21) {
            EXPECT_EQ(bodies[0][0], 0x65);
            // 179 is 0xB3 and fits into the low byte of the parameter number, so this one byte
            // identifies the time stamp.
            EXPECT_EQ(bodies[0][2], 179);
        }
        EXPECT_EQ(bodies.back(), WriteBody(44, FloatBytes(1.0f)));
    }
    // Reads are never stamped.
    transport.ClearRecords();
    ASSERT_TRUE(engine.Run(kJobList, kCommandRead, {44}));
    EXPECT_EQ(transport.ExchangeCount(), 1u);
}

TEST_F(EngineTest, AFailedTimeStampEndsTheListBeforeTheWrite) {
    SetFirmware(21);
    engine.SetField(id::IDC_COMPARATOR1, "3.6");
    // The meter refuses the stamp itself with code 5. Neither 44 nor 43 may follow, so the stamp
    // is the only body sent, and its error text is the only box.
    meter.SetError(179, 5);
    ASSERT_TRUE(engine.Run(kJobList, kCommandWrite, {44, 43}));
    const auto bodies = transport.Bodies();
    ASSERT_EQ(bodies.size(), 1u);
    EXPECT_EQ(bodies[0][2], 179);
    EXPECT_EQ(engine.BoxTexts(),
              std::vector<std::string>{
                  "Ошибка: попытка записи параметра, доступного только для чтения!"});
    EXPECT_TRUE(meter.Writes().empty());
}

TEST_F(EngineTest, TheNetworkAddressChangesOnlyWhenTheDeviceAccepts) {
    engine.SetField(id::IDC_NET_ADDRESS, "25");
    // Refused: the address stays, later requests still go to 1.
    meter.SetError(7, 5);
    ASSERT_TRUE(engine.Run(kJobList, kCommandWrite, {7}));
    EXPECT_EQ(engine.GetValueStore().NetAddress(), 1);
    // The requested address is held apart from the one in use. After a refusal it remains here,
    // while the value store and the saved setting are left alone.
    EXPECT_EQ(engine.NewNetAddress, 25);
    EXPECT_FALSE(engine.store.Get("Vortak", "LastNetNum"));

    // Accepted: the request itself went to the old address, the next to the new one.
    meter.ClearError(7);
    transport.ClearRecords();
    ASSERT_TRUE(engine.Run(kJobList, kCommandWrite, {7}));
    // The read is there to show which address is used after the change; the write cannot show it,
    // as it still has to reach the device under its old address.
    ASSERT_TRUE(engine.Run(kJobList, kCommandRead, {8}));
    const auto exchanges = transport.Exchanges();
    ASSERT_EQ(exchanges.size(), 2u);
    EXPECT_EQ(exchanges[0].address, 1);
    EXPECT_EQ(exchanges[1].address, 25);
    EXPECT_EQ(engine.GetValueStore().NetAddress(), 25);
    EXPECT_EQ(engine.store.Get("Vortak", "LastNetNum"), "25");
}

}  // namespace
