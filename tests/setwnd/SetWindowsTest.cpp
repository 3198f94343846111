// "Наборы настроек" and "Журнал записей" in the main window against
// emulated meters: a set saved from one meter and written to another (the
// exact writes, each read back, with the answer delay), compared afterwards;
// a refusal for lack of access that stops the rest and offers "Пароль"; a
// value changed in the meter after the table was shown and a write the
// meter did not keep, both caught; a firmware-15 meter that lacks most of
// the set; a bad set file; the journal window's filter by meter.
#include "tests/support/window/MainWindowHarness.h"

#include "framework/testing/TestDriver.h"
#include "res/ResourceIds.h"
#include "setwnd/SetTableDlg.h"
#include "setwnd/WriteJournalWnd.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QTimer>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

using namespace res::maindlg;
using setwnd::CSetTableDlg;
using testsupport::EmulatorOptions;
using testsupport::EmulatorProcess;

namespace {

namespace fs = std::filesystem;
using Values = std::vector<std::pair<int, std::string>>;

const Values kSource = {{4, "0.01"}, {40, "5"},  {41, "16"},  {43, "15"},
                        {44, "1"},   {39, "19"}, {48, "2064"}};
const Values kOther = {{4, "0.02"}, {40, "7"}, {41, "16"}, {43, "15"},
                       {44, "2"},   {39, "3"}, {48, "1"}};

EmulatorOptions Meter(const Values& values) {
    EmulatorOptions o;
    o.frozen = true;
    o.values = values;
    return o;
}

// Writes of settings and reads of the set's parameters, from the first such write on.
std::vector<std::string> WritesAndReads(const EmulatorProcess& emu) {
    const std::vector<std::string> setParams = {"4", "40", "41", "43", "44", "39", "48"};
    std::vector<std::string> events;
    for (const std::string& line : emu.LogLines()) {
        const bool write = line.rfind("WRITE ", 0) == 0;
        const bool read = line.rfind("read ", 0) == 0;
        if (!write && !read) continue;
        const std::size_t at = write ? 6 : 5;
        const std::string param = line.substr(at, line.find(' ', at) - at);
        if (std::find(setParams.begin(), setParams.end(), param) == setParams.end()) continue;
        if (write || !events.empty()) events.push_back((write ? "W" : "R") + param);
    }
    return events;
}

// Runs step on the set table once it is up (it opens inside the command),
// then closes it.
void OnSetTable(std::function<void(CSetTableDlg&)> step, bool* ran) {
    auto* timer = new QTimer;
    timer->setInterval(5);
    QObject::connect(timer, &QTimer::timeout, [timer, step, ran] {
        auto* table = dynamic_cast<CSetTableDlg*>(QApplication::activeModalWidget());
        if (!table || !table->isVisible()) return;
        timer->stop();
        timer->deleteLater();
        *ran = true;
        step(*table);
        if (table->isVisible()) table->reject();
    });
    timer->start();
}

std::string Mark(CSetTableDlg& table, uint16_t param) {
    return table.Row(param)->text(setwnd::kColMark).toStdString();
}

bool Checkable(CSetTableDlg& table, uint16_t param) {
    return (table.Row(param)->flags() & Qt::ItemIsUserCheckable) != 0;
}

class SetWindows : public ::testing::Test {
protected:
    void SetUp() override { h.UseRealTransport(); }
    std::string In(const std::string& name) const { return h.ProgramFolder() + "/" + name; }
    void WriteSet(const std::string& text) { std::ofstream(In("site.tks")) << text; }

    // Opens the set table through the menu command and runs step in it.
    void InTable(TestMainDlg& dlg, int command, const std::function<void(CSetTableDlg&)>& step) {
        h.presenter->QueueSavePath(In("site.tks"));
        bool ran = false;
        OnSetTable(step, &ran);
        ASSERT_TRUE(fw::test::InvokeMenuCommand(dlg, command));
        EXPECT_TRUE(ran) << "the set table did not open";
    }

    // The last job has ended and the window has applied its controls' state.
    void Settle(TestMainDlg& dlg) {
        ASSERT_TRUE(h.WaitIdle(dlg));
        fw::test::ProcessEvents();
    }

    MainWindowHarness h;
};

TEST_F(SetWindows, SavedFromOneMeterWrittenToAnotherReadBackAndJournalled) {
    h.StartEmulator(Meter(kSource));
    EmulatorProcess other;
    std::string error;
    ASSERT_TRUE(other.Start(Meter(kOther).Args({"--delay-ms", "30"}), &error)) << error;
    h.WriteBase({{"Образец",
                  "IP network(TCP)",
                  "",
                  {{"А", "1", "127.0.0.1", std::to_string(h.emulator.Port())}}},
                 {"Объект",
                  "IP network(TCP)",
                  "",
                  {{"Б", "1", "127.0.0.1", std::to_string(other.Port())}}}});
    h.Run([&](TestMainDlg& dlg) {
        dlg.PollCurrent = 0;
        ASSERT_TRUE(h.ChooseAndWait(dlg, "Образец", "А"));
        ASSERT_EQ(dlg.DeviceFound, 1) << (h.Boxes().empty() ? "" : h.Boxes().back());
        // What the fields show is not what is saved: the set is read fresh.
        fw::test::PasteText(dlg, IDC_DISPLAY_TIME, "99");
        h.presenter->QueueSavePath(In("site.tks"));
        ASSERT_TRUE(fw::test::InvokeMenuCommand(dlg, res::ID_SAVE_SET));
        ASSERT_EQ(h.presenter->SaveRequests().size(), 1u)
            << (h.Boxes().empty() ? "" : h.Boxes().back());
        EXPECT_EQ(h.presenter->SaveRequests()[0].defaultName, "А.tks");
        std::ifstream saved(In("site.tks"));
        const std::string set((std::istreambuf_iterator<char>(saved)), {});
        EXPECT_NE(set.find("node = Образец\ndevice = А\n"), std::string::npos) << set;
        EXPECT_NE(set.find("\n40 = 5 "), std::string::npos) << set;
        EXPECT_NE(set.find("\n39 = 0x0013 "), std::string::npos) << set;
        // A write button's write without the password: refused, and journalled
        // (once the window has applied the controls' state of the save's read).
        Settle(dlg);
        ASSERT_TRUE(h.WriteField(dlg, IDC_DEAD_ZONE, IDC_WRITE_DEAD_ZONE, "1"));

        ASSERT_TRUE(h.ChooseAndWait(dlg, "Объект", "Б"));
        ASSERT_EQ(dlg.DeviceFound, 1) << (h.Boxes().empty() ? "" : h.Boxes().back());
        ASSERT_TRUE(h.EnterPassword(dlg, "12"));
        InTable(dlg, res::ID_APPLY_SET, [&](CSetTableDlg& table) {
            EXPECT_EQ(table.Table()->topLevelItemCount(), 7);
            for (const uint16_t p : {4, 40, 44, 39, 48}) {
                EXPECT_EQ(Mark(table, p), setwnd::kDiffMark) << p;
                EXPECT_EQ(table.Row(p)->checkState(setwnd::kColParam), Qt::Checked) << p;
            }
            for (const uint16_t p : {41, 43}) {
                EXPECT_EQ(Mark(table, p), "") << p;
                EXPECT_FALSE(Checkable(table, p)) << p;  // only what differs is offered
            }
            EXPECT_EQ(table.Row(4)->text(setwnd::kColMeter).toStdString(), "0.072");
            EXPECT_EQ(table.Row(4)->text(setwnd::kColSet).toStdString(), "0.036");
            // The composition and the modes item by item.
            QTreeWidgetItem* composition = table.Row(39);
            ASSERT_EQ(composition->childCount(), 5);
            EXPECT_EQ(composition->child(4)->text(setwnd::kColMeter).toStdString(), "нет");
            EXPECT_EQ(composition->child(4)->text(setwnd::kColSet).toStdString(), "да");
            EXPECT_EQ(composition->child(0)->text(setwnd::kColMark).toStdString(), "");
            ASSERT_EQ(table.Row(48)->childCount(), 2);
            EXPECT_EQ(table.Row(48)->child(0)->text(setwnd::kColSet).toStdString(),
                      "Индикатор ошибки измерений");
            SaveScreen(table.grab().toImage(), TALVIK_SCREENS_DIR, "set-write-before.png");

            table.Write();
            for (const uint16_t p : {4, 40, 44, 39, 48})
                EXPECT_EQ(table.ResultOf(p), "записано и подтверждено") << p;
            EXPECT_EQ(table.Summary()->text().toStdString(), "Прибор совпадает с набором.");
            EXPECT_FALSE(table.WriteButton()->isEnabled());
            SaveScreen(table.grab().toImage(), TALVIK_SCREENS_DIR, "set-write-after.png");
        });
        // The differing writes in the set's order, each read back before the next,
        // then the table's fresh reading.
        const std::vector<std::string> events = WritesAndReads(other);
        ASSERT_GE(events.size(), 10u);
        EXPECT_EQ(std::vector<std::string>(events.begin(), events.begin() + 10),
                  (std::vector<std::string>{"W4", "R4", "W40", "R40", "W44", "R44", "W39", "R39",
                                            "W48", "R48"}));
        for (std::size_t i = 10; i < events.size(); ++i) EXPECT_EQ(events[i][0], 'R');
        EXPECT_EQ(Text(dlg, IDC_DISPLAY_TIME), "5");  // the field shows the meter again

        InTable(dlg, res::ID_COMPARE_SET, [&](CSetTableDlg& table) {
            EXPECT_EQ(table.WriteButton(), nullptr);
            EXPECT_EQ(table.Summary()->text().toStdString(), "Прибор совпадает с набором.");
            for (const uint16_t p : {4, 40, 41, 43, 44, 39, 48}) EXPECT_EQ(Mark(table, p), "");
        });

        // The journal: every write, from the button and from the set, per meter.
        ASSERT_TRUE(fw::test::InvokeMenuCommand(dlg, res::ID_WRITE_JOURNAL));
        setwnd::CWriteJournalWnd* journal = dlg.WriteJournalWindow();
        ASSERT_NE(journal, nullptr);
        EXPECT_EQ(dlg.WriteJournalPath(), In("writes.csv"));
        journal->Refresh();
        ASSERT_EQ(journal->Shown().size(), 7u);  // 4 on А; the password and five settings on Б
        QComboBox* filter = journal->MeterFilter();
        ASSERT_EQ(filter->count(), 3);
        EXPECT_EQ(filter->itemText(0).toStdString(), setwnd::kAllMeters);
        EXPECT_EQ(filter->itemText(1).toStdString(), "Образец / А");
        filter->setCurrentIndex(1);
        ASSERT_EQ(journal->Shown().size(), 1u);
        EXPECT_EQ(journal->Shown()[0].parameter, "4");
        EXPECT_EQ(journal->Shown()[0].oldValue, "0.036");
        EXPECT_EQ(journal->Shown()[0].newValue, "1");
        EXPECT_EQ(journal->Shown()[0].result.rfind("отказ: код 6", 0), 0u);
        filter->setCurrentIndex(2);
        ASSERT_EQ(journal->Shown().size(), 6u);
        EXPECT_EQ(journal->Shown()[0].newValue, "***");
        EXPECT_EQ(journal->Shown()[2].parameter, "40");
        EXPECT_EQ(journal->Shown()[2].oldValue, "7");
        EXPECT_EQ(journal->Shown()[2].newValue, "5");
        EXPECT_EQ(journal->Shown()[2].program, "talvik");
        EXPECT_EQ(journal->Table()->rowCount(), 6);
        // A new write shows up in the open window.
        Settle(dlg);
        ASSERT_TRUE(h.WriteField(dlg, IDC_DISPLAY_TIME, IDC_WRITE_DISPLAY_TIME, "9"));
        journal->Refresh();
        ASSERT_EQ(journal->Shown().size(), 7u);
        EXPECT_EQ(journal->Shown()[6].oldValue, "5");
        EXPECT_EQ(journal->Shown()[6].newValue, "9");
        EXPECT_EQ(filter->currentIndex(), 2);  // the filter stays
        SaveScreen(journal->grab().toImage(), TALVIK_SCREENS_DIR, "write-journal.png");
    });
}

TEST_F(SetWindows, AnAccessRefusalStopsTheRestAndOffersThePassword) {
    h.StartEmulator(Meter(kOther));
    h.WriteIpBase("IP network(TCP)", h.emulator.Port());
    WriteSet("format = 1\n4 = 0.036\n40 = 5\n");
    h.Run([&](TestMainDlg& dlg) {
        dlg.PollCurrent = 0;
        ASSERT_TRUE(h.ChooseAndWait(dlg, "Узел", "Счетчик"));
        InTable(dlg, res::ID_APPLY_SET, [&](CSetTableDlg& table) {
            EXPECT_FALSE(table.PasswordButton()->isEnabled());
            table.Write();
            EXPECT_EQ(table.ResultOf(4).rfind("отказ: код 6: Ошибка: у Вас нет прав доступа", 0),
                      0u)
                << table.ResultOf(4);
            EXPECT_EQ(table.ResultOf(40), "не записано (нет прав доступа)");
            EXPECT_EQ(h.emulator.CountLog("ACCESS denied"), 1u);  // nothing further was tried
            EXPECT_EQ(Mark(table, 40), setwnd::kDiffMark);
            ASSERT_TRUE(table.PasswordButton()->isEnabled());

            h.OnNextDialog(res::IDD_PASSWORD, [](fw::CDialog& d) {
                fw::test::TypeText(d, res::password::IDC_PASSWORD, "12");
                fw::test::Click(d, fw::IDOK);
            });
            table.PasswordButton()->click();
            EXPECT_FALSE(table.PasswordButton()->isEnabled());
            EXPECT_EQ(h.emulator.CountLog("ACCESS granted"), 1u);
            table.Write();
            EXPECT_EQ(table.ResultOf(4), "записано и подтверждено");
            EXPECT_EQ(table.ResultOf(40), "записано и подтверждено");
        });
    });
    EXPECT_EQ(h.CountBoxes("Ошибка: у Вас нет прав доступа.Необходимо ввести пароль!"), 1);
}

TEST_F(SetWindows, AValueChangedAfterTheTableAndAWriteTheMeterDidNotKeepAreCaught) {
    h.StartEmulator(Meter(kOther).Args({"--revert", "44", "--delay-ms", "20"}));
    h.WriteIpBase("IP network(TCP)", h.emulator.Port());
    WriteSet("format = 1\n4 = 0.036\n40 = 5\n44 = 3.6\n");
    h.Run([&](TestMainDlg& dlg) {
        dlg.PollCurrent = 0;
        ASSERT_TRUE(h.ChooseAndWait(dlg, "Узел", "Счетчик"));
        ASSERT_TRUE(h.EnterPassword(dlg, "12"));
        InTable(dlg, res::ID_APPLY_SET, [&](CSetTableDlg& table) {
            EXPECT_EQ(table.Row(40)->text(setwnd::kColMeter).toStdString(), "7");
            // Someone changes the meter's indication time while the table is up.
            dlg.SetDlgItemText(IDC_DISPLAY_TIME, "9");
            dlg.WriteParameter(40, IDC_WRITE_DISPLAY_TIME);
            ASSERT_TRUE(h.WaitIdle(dlg));
            ASSERT_TRUE(h.emulator.WaitForLog("WRITE 40 9", std::chrono::seconds(2)));

            table.Write();
            EXPECT_EQ(table.ResultOf(4), "записано и подтверждено");
            EXPECT_EQ(table.ResultOf(40),
                      "изменено в приборе после сравнения, не записано (в приборе 9)");
            EXPECT_EQ(table.ResultOf(44), "записано, но прочитано другое (прочитано 7.2)");
            // The table shows the meter as it is now.
            EXPECT_EQ(table.Row(40)->text(setwnd::kColMeter).toStdString(), "9");
            EXPECT_EQ(table.Row(44)->text(setwnd::kColMeter).toStdString(), "7.2");
            EXPECT_EQ(Mark(table, 44), setwnd::kDiffMark);
        });
        EXPECT_EQ(h.emulator.CountLog("WRITE 40 5"), 0u);
        EXPECT_EQ(h.emulator.CountLog("REVERT 44"), 1u);
    });
}

// A firmware-15 meter has the dead zone alone among the set's parameters:
// its set holds just that, and a whole set compared with or written to it
// shows the others as not on this meter, asks for none of them and writes
// none of them.
TEST_F(SetWindows, AFirmware15MeterTakesTheParametersItHasAndShowsTheOthersAsAbsent) {
    h.StartEmulator(Meter({{4, "0.02"}}).Firmware(15));
    h.WriteIpBase("IP network(TCP)", h.emulator.Port());
    h.Run([&](TestMainDlg& dlg) {
        dlg.PollCurrent = 0;
        ASSERT_TRUE(h.ChooseAndWait(dlg, "Узел", "Счетчик"));
        ASSERT_EQ(dlg.DeviceFound, 1) << (h.Boxes().empty() ? "" : h.Boxes().back());
        h.presenter->QueueSavePath(In("own.tks"));
        ASSERT_TRUE(fw::test::InvokeMenuCommand(dlg, res::ID_SAVE_SET));
        ASSERT_EQ(h.presenter->SaveRequests().size(), 1u)
            << (h.Boxes().empty() ? "" : h.Boxes().back());
        std::ifstream saved(In("own.tks"));
        const std::string own((std::istreambuf_iterator<char>(saved)), {});
        EXPECT_EQ(own.substr(own.find("firmware")).substr(0, 14), "firmware = 15\n") << own;
        EXPECT_EQ(own.substr(own.find("\n4 = ")),
                  "\n4 = 0.072        # Зона нечувствительности, м³/ч\n")
            << own;
        Settle(dlg);

        WriteSet("format = 1\n4 = 0.036\n40 = 5\n44 = 3.6\n39 = 0x0013\n48 = 0x0810\n");
        ASSERT_TRUE(h.EnterPassword(dlg, "12"));
        InTable(dlg, res::ID_APPLY_SET, [&](CSetTableDlg& table) {
            ASSERT_EQ(table.Table()->topLevelItemCount(), 5);
            EXPECT_EQ(Mark(table, 4), setwnd::kDiffMark);
            EXPECT_EQ(table.Row(4)->checkState(setwnd::kColParam), Qt::Checked);
            for (const uint16_t p : {40, 44, 39, 48}) {
                SCOPED_TRACE(p);
                EXPECT_EQ(table.Row(p)->text(setwnd::kColMeter).toStdString(),
                          "нет в этом приборе (ПО 15)");
                EXPECT_EQ(table.ResultOf(p), setwnd::kNotComparedText);
                EXPECT_EQ(Mark(table, p), "");
                EXPECT_FALSE(Checkable(table, p));
                EXPECT_EQ(table.Row(p)->childCount(), 0);
            }
            EXPECT_EQ(table.Summary()->text().toStdString(),
                      "Отличается параметров: 1 из 1\nНет в этом приборе параметров: 4 (не "
                      "сравниваются и не записываются)");
            table.SetTicked(40, true);  // not offered: ticking it does nothing
            EXPECT_EQ(table.Ticked(), (std::vector<uint16_t>{4}));
            table.Write();
            EXPECT_EQ(table.ResultOf(4), "записано и подтверждено");
            EXPECT_EQ(table.ResultOf(40), setwnd::kNotComparedText);
            EXPECT_EQ(table.Summary()->text().toStdString(),
                      "Прибор совпадает с набором.\nНет в этом приборе параметров: 4 (не "
                      "сравниваются и не записываются)");
            SaveScreen(table.grab().toImage(), TALVIK_SCREENS_DIR, "set-write-firmware15.png");
        });
        InTable(dlg, res::ID_COMPARE_SET, [&](CSetTableDlg& table) {
            EXPECT_EQ(table.Summary()->text().toStdString().rfind("Прибор совпадает с набором.", 0),
                      0u);
            EXPECT_EQ(table.Row(48)->text(setwnd::kColMeter).toStdString(),
                      "нет в этом приборе (ПО 15)");
        });
    });
    // Only the dead zone was ever asked for or written; the meter never
    // answered "unknown parameter", and no box was shown.
    EXPECT_EQ(h.emulator.CountLog("unknown parameter"), 0u);
    EXPECT_EQ(WritesAndReads(h.emulator).front(), "W4");
    for (const std::string& e : WritesAndReads(h.emulator)) EXPECT_EQ(e.substr(1), "4") << e;
    EXPECT_EQ(h.emulator.CountLog("WRITE 4 "), 1u);
    EXPECT_EQ(h.emulator.CountLog("WRITE 179 "), 0u);  // no time stamp before version 21
    EXPECT_TRUE(h.Boxes().empty()) << h.Boxes().front();
}

TEST_F(SetWindows, ABadSetFileIsRefusedWithItsLineAndNoMeterNoCommand) {
    h.StartEmulator(Meter(kOther));
    h.WriteIpBase("IP network(TCP)", h.emulator.Port());
    WriteSet("# site\nformat = 1\n7 = 3\n");
    h.Run([&](TestMainDlg& dlg) {
        EXPECT_FALSE(fw::test::InvokeMenuCommand(dlg, res::ID_APPLY_SET));  // no meter yet
        EXPECT_FALSE(fw::test::InvokeMenuCommand(dlg, res::ID_SAVE_SET));
        dlg.PollCurrent = 0;
        ASSERT_TRUE(h.ChooseAndWait(dlg, "Узел", "Счетчик"));
        h.presenter->QueueSavePath(In("site.tks"));
        ASSERT_TRUE(fw::test::InvokeMenuCommand(dlg, res::ID_COMPARE_SET));
        ASSERT_EQ(h.presenter->OpenRequests().size(), 1u);
        EXPECT_EQ(h.presenter->OpenRequests()[0].filter, "Наборы настроек (*.tks)");
    });
    ASSERT_FALSE(h.Boxes().empty());
    EXPECT_EQ(h.Boxes().back(), "Ошибка|Файл набора " + In("site.tks") +
                                    ": строка 3: параметр 7 не входит в набор настроек (в наборе: "
                                    "4, 40, 41, 43, 44, 39, 48)");
    EXPECT_EQ(h.emulator.CountLog("WRITE"), 0u);
}

}  // namespace
