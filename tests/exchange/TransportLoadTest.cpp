// LoadTransport with real shared objects built beside the tests.
#include "exchange/EngineTexts.h"
#include "tests/exchange/RecordingEngine.h"

#include <gtest/gtest.h>

namespace {

using test_support::RecordingEngine;

// A directory to load from and the message it must lead to; name becomes the suffix of the test's
// name.
struct LoadCase {
    const char* name;
    const char* dir;
    const char* message;
};
// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// LoadCase. Without it a failed case would be printed as raw bytes.
void PrintTo(const LoadCase& c, std::ostream* os) { *os << c.name; }

class TransportLoad : public ::testing::TestWithParam<LoadCase> {};

TEST_P(TransportLoad, FailureShowsItsMessageAndEveryExchangeFails) {
    RecordingEngine engine;
    // Must be set before LoadTransport, which looks for the library there.
    engine.ProgramDir = GetParam().dir;
    EXPECT_FALSE(engine.LoadTransport());
    EXPECT_FALSE(engine.HasTransport());
    ASSERT_EQ(engine.Boxes().size(), 1u);
    const test_support::Box box = engine.Boxes()[0];
    EXPECT_EQ(box.text, GetParam().message);
    EXPECT_EQ(box.caption, "Ошибка");
    EXPECT_EQ(box.icon, BoxIcon::Error);
    EXPECT_EQ(box.owner, BoxOwner::MainWindow);

    engine.StartWorker();
    // Drops the box from loading, so that the count below covers only what the job shows.
    engine.ClearRecords();
    ASSERT_TRUE(engine.Run(kJobList, kCommandRead, {5, 3}));
    // The list ends at its first request with the no-transport message.
    const auto boxes = engine.Boxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, engine_text::kNoTransportPointer);
    EXPECT_EQ(boxes[0].caption, "Информация");
    EXPECT_EQ(boxes[0].icon, BoxIcon::Information);
    EXPECT_EQ(engine.Pictures().back(), 142);
    EXPECT_EQ(engine.LinkAlive, 0);
}

// One case for each stage at which loading can stop: no library file, a library without the needed
// export, and an export that yields no object. The directories come from the build as macros.
INSTANTIATE_TEST_SUITE_P(ThreeFailures, TransportLoad,
                         ::testing::Values(LoadCase{"NoFile", TRANSPORT_DIR_NONE,
                                                    "Не удалось загрузить библиотеку транспорта!"},
                                           LoadCase{"NoExport", TRANSPORT_DIR_NOEXPORT,
                                                    "Не была загружена библиотека транспорта!"},
                                           LoadCase{"NullObject", TRANSPORT_DIR_NULL,
                                                    "Ошибка при создании транспорта!"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(TransportLoadOk, ALibraryThatCreatesItsObjectCarriesTheExchanges) {
    RecordingEngine engine;
    engine.ProgramDir = TRANSPORT_DIR_CONSTANT;
    ASSERT_TRUE(engine.LoadTransport());
    EXPECT_TRUE(engine.Boxes().empty());
    engine.GetValueStore().SetNetAddress(1);
    // Preset to a value other than the expected answer. The 0.0 checked below then proves that the
    // read stored it; a zero there from the start would prove nothing.
    engine.GetValueStore().Update([](params::DeviceValues& v) { v.pulseWeight = 7.0f; });
    engine.StartWorker();
    ASSERT_TRUE(engine.Run(kJobList, kCommandRead, {1}));
    EXPECT_TRUE(engine.Boxes().empty());
    EXPECT_EQ(engine.GetValueStore().Values().pulseWeight, 0.0f);
    EXPECT_TRUE(engine.GetValueStore().IsKnown(1));
    engine.Shutdown();  // releases the object and unloads the library
    EXPECT_FALSE(engine.HasTransport());
}

TEST(TransportLoadOk, InitTransportShowsTheHintLoadsSettingsAndTheLibrary) {
    RecordingEngine engine;
    // The setting is placed in the store before InitTransport, which loads it: the text "4" comes
    // back as the number 4.
    engine.store.Set("Settings\\CommPort", "CommNum", "4");
    engine.ProgramDir = TRANSPORT_DIR_CONSTANT;
    engine.InitTransport();
    // A list of exactly one text also shows that loading the library does not write over the hint.
    EXPECT_EQ(
        engine.TextsOf(1011),
        std::vector<std::string>{
            "ДЛЯ СВЯЗИ С ПРИБОРОМ\r\nВЫБЕРИТЕ ПУНКТ МЕНЮ\r\n\"СОЕДИНЕНИЕ-БАЗА УЗЛОВ\r\nУЧЕТА\""});
    EXPECT_EQ(engine.GetChannelSettings().CommNum, 4);
    EXPECT_TRUE(engine.HasTransport());
}

}  // namespace
