// The set's value texts: flows in m³/h with the fewest digits that give the
// same float again, the write rules' checks, and items of 39 and 48.
#include "params/ValueConversions.h"
#include "sets/SetCompare.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <random>
#include <vector>

namespace {

using sets::WireValue;

// Works on single parameter values in their wire form, where a flow is the bit pattern of its
// float and other parameters are plain integers; Bits makes the former. The first tests take
// values to text and back and list the items of bit-coded ones. The later ones put a set and a
// meter reading through CompareSet and check its rows, the summaries drawn from them, and the
// firmware rules that decide which rows count.
WireValue Bits(float f) {
    WireValue v;
    std::memcpy(&v, &f, 4);
    return v;
}

TEST(SetValues, FlowTextIsShortAndGivesTheSameFloatBack) {
    EXPECT_EQ(sets::ValueText(4, Bits(0.01f)), "0.036");
    EXPECT_EQ(sets::ValueText(43, Bits(15.0f)), "54");
    EXPECT_EQ(sets::ValueText(44, Bits(0.0f)), "0");
    // A fixed seed makes the engine give the same sequence on each run, so a failing value can be
    // met again.
    std::mt19937 random(7);
    std::uniform_real_distribution<float> flows(0.0f, 500.0f);
    for (int i = 0; i < 2000; ++i) {
        const float litres = flows(random);
        const std::string text = sets::ValueText(4, Bits(litres));
        std::string error;
        const auto parsed = sets::ParseValue(4, text, error);
        ASSERT_TRUE(parsed) << text << ": " << error;
        // Comparing bits and not nearly equal numbers means that text one digit too short fails,
        // even if the float is off by a single step.
        EXPECT_EQ(*parsed, Bits(litres)) << text;
        // The write path (the field's text) sends the same float.
        EXPECT_EQ(params::FlowToWire(params::TextToNumber(sets::FieldText(4, Bits(litres)))),
                  litres);
    }
}

// For a refused text the value is never looked at; the 0 in those rows is just a filler.
struct ValueCase {
    uint16_t param;
    const char* text;
    bool ok;
    WireValue value;
};

TEST(SetValues, WriteRulesRefuseWhatTheWriteWouldNotCarry) {
    // Limits are tested from both sides: 255 and 256 for parameter 40, 32767 and 32768 for 41.
    // Parameter 39 takes hexadecimal or decimal, so "19" gives 0x13. A flow is divided by 3.6, so
    // "3.6" becomes the bits of 1.0f.
    const ValueCase cases[] = {
        {40, "0", true, 0},
        {40, "255", true, 255},
        {40, "256", false, 0},
        {40, "-1", false, 0},
        {40, "5s", false, 0},
        {41, "-1", false, 0},  // the field takes digits only
        {41, "32767", true, 32767},
        {41, "32768", false, 0},
        {39, "0x001F", true, 0x1F},
        {39, "19", true, 0x13},
        {39, "0x0020", false, 0},  // no sixth display item
        {39, "0", false, 0},       // the composition needs one item
        {48, "0x0810", true, 0x0810},
        {48, "0x0003", false, 0},  // F1 mode code 3 does not exist
        {48, "0x10000", false, 0},
        {4, "3.6", true, Bits(1.0f)},
        {4, "-3.6", false, 0},  // no sign in a flow field
        {4, "1e3", false, 0},
        {4, "3,6", false, 0},
        {4, "", false, 0},
        {43, "1000000000000000000000000000000000000000000000", false, 0},  // beyond a float
    };
    for (const ValueCase& c : cases) {
        SCOPED_TRACE(std::to_string(c.param) + " = " + c.text);
        std::string error;
        const auto parsed = sets::ParseValue(c.param, c.text, error);
        EXPECT_EQ(parsed.has_value(), c.ok) << error;
        // The check above does not stop the test on a mismatch, so parsed is tested again before
        // it is dereferenced.
        if (c.ok && parsed) {
            EXPECT_EQ(*parsed, c.value);
        }
        // A refusal has to come with a message, since the caller has nothing else to show.
        if (!c.ok) {
            EXPECT_FALSE(error.empty());
        }
    }
}

TEST(SetValues, CompositionAndModesItemByItem) {
    // 0x13 is binary 10011, so bits 0, 1 and 4 are set. Item i stands for bit i, which makes items
    // 0 and 4 "да" and item 2 "нет".
    const auto indication = sets::ValueItems(39, 0x13);
    ASSERT_EQ(indication.size(), 5u);
    EXPECT_EQ(indication[0].name, "Текущий расход (м^3/ч)");
    EXPECT_EQ(indication[0].state, "да");
    EXPECT_EQ(indication[2].state, "нет");
    EXPECT_EQ(indication[4].state, "да");
    const auto modes = sets::ValueItems(48, 0x0810);
    ASSERT_EQ(modes.size(), 2u);
    EXPECT_EQ(modes[0].name, "Выход F1");
    EXPECT_EQ(modes[0].state, "Индикатор ошибки измерений");
    EXPECT_EQ(modes[1].state, "Компаратор превышения порога");
    // A parameter that is a plain number has no items, and the result is an empty list, not an
    // error.
    EXPECT_TRUE(sets::ValueItems(40, 5).empty());
}

TEST(SetValues, CompareMarksExactlyTheDifferingParameters) {
    params::DeviceValues meter;
    meter.firmware = 21;
    meter.deadZone = 0.01f;
    meter.indicationTime = 5;
    meter.indication = 0x13;
    sets::SettingsSet set;
    // Only 40 differs from the reading, 7 against 5; 4 and 39 hold equal values, so their rows
    // must be present but unmarked.
    set.values = {{4, Bits(0.01f)}, {40, 7}, {39, 0x13}};
    const auto rows = sets::CompareSet(set, meter);
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[0].param, 4);
    EXPECT_FALSE(rows[0].differs);
    EXPECT_EQ(rows[1].param, 40);
    EXPECT_TRUE(rows[1].differs);
    EXPECT_EQ(rows[1].meter, 5u);
    EXPECT_EQ(rows[2].param, 39);  // in the set's order: 4, 40, 41, 43, 44, 39, 48
    EXPECT_FALSE(rows[2].differs);
    EXPECT_TRUE(sets::AnyDifference(rows));
    EXPECT_EQ(sets::NotOnMeterCount(rows), 0);
}

TEST(SetValues, WhichSetParametersEachFirmwareHas) {
    struct Case {
        int firmware;
        std::vector<uint16_t> params;
    };
    // The change comes between 15 and 16. The lists also fix the order, because vectors compare
    // element by element.
    const Case cases[] = {
        {15, {4}},
        {16, {4, 40, 41, 43, 44, 39, 48}},
        {21, {4, 40, 41, 43, 44, 39, 48}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.firmware);
        EXPECT_EQ(sets::SetParamsOn(c.firmware), c.params);
        // OnFirmware is checked against the same lists for each set parameter, so it cannot drift
        // apart from SetParamsOn.
        for (const uint16_t param : sets::kSetParams)
            EXPECT_EQ(sets::OnFirmware(param, c.firmware),
                      std::find(c.params.begin(), c.params.end(), param) != c.params.end())
                << param;
    }
    EXPECT_EQ(sets::NotOnMeterText(15), "нет в этом приборе (ПО 15)");
}

// A firmware-15 meter lacks all but the dead zone: those rows are neither
// compared nor counted as differences, whatever their values.
TEST(SetValues, RowsTheMeterLacksAreNeitherComparedNorDifferences) {
    params::DeviceValues meter;
    meter.firmware = 15;
    meter.deadZone = 0.01f;
    sets::SettingsSet set;
    set.values = {{4, Bits(0.01f)}, {40, 7}, {39, 0x13}, {48, 0x0810}};
    auto rows = sets::CompareSet(set, meter);
    ASSERT_EQ(rows.size(), 4u);
    EXPECT_TRUE(rows[0].onMeter);
    EXPECT_FALSE(rows[0].differs);
    // Row 0 is the dead zone, which this meter has, so the loop over absent parameters starts at
    // 1.
    for (std::size_t i = 1; i < rows.size(); ++i) {
        EXPECT_FALSE(rows[i].onMeter) << rows[i].param;
        EXPECT_FALSE(rows[i].differs) << rows[i].param;
        EXPECT_EQ(rows[i].firmware, 15);
    }
    EXPECT_FALSE(sets::AnyDifference(rows));
    // Four rows less the dead zone leave three.
    EXPECT_EQ(sets::NotOnMeterCount(rows), 3);

    set.values[4] = Bits(0.02f);  // what the meter has still counts
    // The rows describe the set as it was when compared, so the changed value shows only after a
    // new CompareSet.
    rows = sets::CompareSet(set, meter);
    EXPECT_TRUE(rows[0].differs);
    EXPECT_TRUE(sets::AnyDifference(rows));
}

}  // namespace
