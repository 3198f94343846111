// What a service engineer goes through at a site, with the real transport
// library and the meter emulator on 127.0.0.1: a decimal comma, a change of
// the network address and the node base, another meter whose line fails,
// the search's progress, the polling pace, values whole in their fields.
// Pictures go to <build>/screens for people to look at.
#include "tests/support/window/MainWindowHarness.h"

#include "base/Cp1251.h"
#include "base/Profile.h"
#include "exchange/ChannelSettings.h"
#include "framework/EditControls.h"
#include "framework/ListControls.h"
#include "framework/testing/TestDriver.h"
#include "mainwnd/FieldTable.h"
#include "nodebase/DeviceRecord.h"
#include "nodebase/NodeBase.h"
#include "nodebase/NodeBaseFile.h"
#include "res/ResourceIds.h"
#include "tests/support/ChosenMeter.h"

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QTextEdit>
#include <QTimer>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <thread>

using namespace res::maindlg;
using testsupport::EmulatorLine;
using testsupport::EmulatorOptions;

namespace {

// The whole file as raw bytes, so that two states of it can be compared exactly. A file that
// cannot be opened gives an empty string.
std::string FileBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// A port on 127.0.0.1 where nothing listens.
uint16_t SilentPort() {
    const int s = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    // The port is still zero from the braces, so the system picks a free one and getsockname reads
    // back which. The socket is closed without ever listening.
    bind(s, reinterpret_cast<sockaddr*>(&address), sizeof address);
    getsockname(s, reinterpret_cast<sockaddr*>(&address), &length);
    close(s);
    return ntohs(address.sin_port);
}

// The value the emulator logged for its last write of param.
double LoggedWrite(const testsupport::EmulatorProcess& emulator, int param) {
    // The space at the end keeps parameter 4 from matching a line such as "WRITE 40 7".
    const std::string mark = "WRITE " + std::to_string(param) + " ";
    // Stays -1 when no line matches. Later matches overwrite earlier ones, so the last write wins.
    double value = -1;
    for (const std::string& line : emulator.LogLines()) {
        const std::size_t at = line.find(mark);
        if (at != std::string::npos) value = std::stod(line.substr(at + mark.size()));
    }
    return value;
}

// Answers the next message box with Qt's real box: its picture is taken,
// then the button with the text is pressed.
class RealBox {
public:
    RealBox(MainWindowHarness& h, QString button, std::string picture)
        : m_h(h), m_button(std::move(button)), m_picture(std::move(picture)) {
        // Boxes shown while this object lives go to Qt and not to the recording presenter, so the
        // harness does not list them. The box blocks its caller in a modal loop; the timer fires
        // inside that loop and answers it from there.
        fw::SetPresenter(std::make_shared<fw::CQtPresenter>());
        QObject::connect(&m_watch, &QTimer::timeout, [this] { Answer(); });
        m_watch.start(10);
    }
    // Recording resumes here, so the object's scope decides which boxes are real.
    ~RealBox() { fw::SetPresenter(m_h.presenter); }

    QString text, caption;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    QStringList buttons;

private:
    void Answer() {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        // Ticks before the box opens find nothing to do. A text already stored means that the one
        // box was answered, so later ticks leave any further box alone.
        if (!box || !text.isEmpty()) return;
        text = box->text();
        caption = box->windowTitle();
        icon = box->icon();
        // Taken before the click, which closes the box.
        SaveScreen(box->grab().toImage(), TALVIK_SCREENS_DIR, m_picture);
        QAbstractButton* chosen = nullptr;
        for (QAbstractButton* b : box->buttons()) {
            buttons << b->text();
            if (b->text() == m_button) chosen = b;
        }
        // Without the wanted button the box is still dismissed, so the modal loop ends and the
        // test can fail on its checks instead of hanging.
        if (chosen)
            chosen->click();
        else
            box->reject();
    }

    MainWindowHarness& m_h;
    QString m_button;
    std::string m_picture;
    QTimer m_watch;
};

// Each test gets a new fixture and so a harness of its own. The emulator is started before Run
// opens the window, and profile values are written before it too.
class MainWindowJourney : public ::testing::Test {
protected:
    void StartMeter(std::vector<std::string> args = {}) {
        // A fatal failure here leaves only StartMeter, which is why the tests wrap their call to
        // it in the same macro again.
        ASSERT_NO_FATAL_FAILURE(h.StartEmulator(
            EmulatorOptions().Line(EmulatorLine::Tcp).Firmware(21).Frozen().Args(args)));
        h.UseRealTransport();
    }
    // The meter's password (the emulator's default) before a write.
    void GrantAccess(TestMainDlg& dlg) {
        ASSERT_TRUE(h.EnterPassword(dlg, "12"));
        ASSERT_TRUE(h.emulator.WaitForLog("ACCESS granted", std::chrono::seconds(2)));
    }

    MainWindowHarness h;
};

TEST_F(MainWindowJourney, DecimalCommaWritesTheFraction) {
    ASSERT_NO_FATAL_FAILURE(StartMeter());
    h.Run([&](TestMainDlg& dlg) {
        testsupport::ChooseEmulatedTcpMeter(dlg, h.emulator.Port());
        h.FindMeter(dlg);
        GrantAccess(dlg);
        ASSERT_TRUE(h.WriteField(dlg, IDC_DEAD_ZONE, IDC_WRITE_DEAD_ZONE, "0,05"));
        EXPECT_EQ(Text(dlg, IDC_DEAD_ZONE), "0.050000");  // the value the meter now holds
        ASSERT_TRUE(h.emulator.WaitForLog("WRITE 4 ", std::chrono::seconds(2)));
        // The meter keeps litres per second: 0.05 m³/h.
        EXPECT_NEAR(LoggedWrite(h.emulator, 4) * 3.6, 0.05, 1e-5);
    });
    EXPECT_TRUE(h.Boxes().empty()) << h.Boxes().front();
}

// Where a device record keeps its network number.
std::size_t NetNumberOffset() {
    CDeviceRecord one, five;
    one.SetNetNumber("1");
    five.SetNetNumber("5");
    const auto a = one.ToBytes();
    const auto b = five.ToBytes();
    // The records differ only in the number set, so the first differing byte is where its first
    // character lies. This finds the place without the test knowing the record's layout.
    return static_cast<std::size_t>(std::mismatch(a.begin(), a.end(), b.begin()).first - a.begin());
}

// Goes through the address change twice in one window: refused, when field, meter and file must
// all stay as they were, then accepted, when the meter and the file must both change.
TEST_F(MainWindowJourney, AddressChangeIsAskedAndGoesToTheNodeBase) {
    ASSERT_NO_FATAL_FAILURE(StartMeter());
    h.WriteIpBase("IP network(TCP)", h.emulator.Port());
    const std::string basePath = nodebase::NodeBaseFilePath(h.ProgramFolder());
    std::string chosen;

    h.Run([&](TestMainDlg& dlg) {
        ASSERT_TRUE(h.ChooseAndWait(dlg, "Узел", "Счетчик"));
        ASSERT_EQ(dlg.DeviceFound, 1);
        EXPECT_EQ(dlg.GetWindowTextQ(), QStringLiteral("Узел / Счетчик — TALVIK"));
        chosen = FileBytes(basePath);  // as the node base window left it
        GrantAccess(dlg);

        // Нет: nothing goes to the meter and the field shows its address again.
        const std::size_t writesBefore = h.Requests('e').size();
        {
            // Made before the click, since the question opens while the click or the wait after it
            // is being served. The block ends before the second round, so the recording presenter
            // is back to use the queued answers.
            RealBox box(h, QStringLiteral("Нет"), "address-question.png");
            fw::test::PasteText(dlg, IDC_NET_ADDRESS, "5");
            ASSERT_TRUE(fw::test::Click(dlg, IDC_WRITE_NET_ADDRESS));
            ASSERT_TRUE(h.WaitIdle(dlg));
            EXPECT_EQ(box.text, QStringLiteral("Изменить сетевой адрес прибора с 1 на 5?"));
            EXPECT_EQ(box.caption, QStringLiteral("Подтверждение"));
            EXPECT_EQ(box.icon, QMessageBox::Question);
            EXPECT_EQ(box.buttons, (QStringList{QStringLiteral("Да"), QStringLiteral("Нет")}));
        }
        // 'e' is the letter of a write request. An equal count shows that the refusal sent nothing
        // at all, not merely that the meter kept its address.
        EXPECT_EQ(h.Requests('e').size(), writesBefore);
        EXPECT_EQ(Text(dlg, IDC_NET_ADDRESS), "1");
        EXPECT_EQ(h.emulator.State()["address"], "1");
        // Compared inside EXPECT_TRUE, so a failure does not print the binary contents.
        EXPECT_TRUE(FileBytes(basePath) == chosen);

        // Да, Да: the meter and the node base both get the new address.
        h.presenter->QueueAnswer(fw::IDYES);
        // Answers are used in the order queued: the first confirms the change on the meter, the
        // second the update of the node base.
        h.presenter->QueueAnswer(fw::IDYES);
        ASSERT_TRUE(h.WriteField(dlg, IDC_NET_ADDRESS, IDC_WRITE_NET_ADDRESS, "5"));
        EXPECT_EQ(h.emulator.State()["address"], "5");
    });
    // The refused question is missing from this list because RealBox showed it through the Qt
    // presenter.
    EXPECT_EQ(h.BoxTexts(),
              (std::vector<std::string>{
                  "Изменить сетевой адрес прибора с 1 на 5?",
                  "Сетевой адрес прибора изменен на 5. Записать новый адрес в базу узлов учета?"}));
    // The one device is the file's last record: only its network number changed.
    ASSERT_GT(chosen.size(), CDeviceRecord::kSize);
    std::string expected = chosen;
    // File size less record size is the start of the last record, and the offset leads on to its
    // number. Replacing one byte is enough because both "1" and "5" are one character long.
    expected[chosen.size() - CDeviceRecord::kSize + NetNumberOffset()] = '5';
    EXPECT_TRUE(FileBytes(basePath) == expected);
}

// The second question stands apart from the first: after Да and then Нет the meter has address 7
// while the file keeps the old one.
TEST_F(MainWindowJourney, ANodeBaseAnswerNoLeavesTheFileAlone) {
    ASSERT_NO_FATAL_FAILURE(StartMeter());
    h.WriteIpBase("IP network(TCP)", h.emulator.Port());
    const std::string basePath = nodebase::NodeBaseFilePath(h.ProgramFolder());
    std::string before;
    h.Run([&](TestMainDlg& dlg) {
        ASSERT_TRUE(h.ChooseAndWait(dlg, "Узел", "Счетчик"));
        // Read after the choice, because the node base window may itself write the file; only
        // changes made later count.
        before = FileBytes(basePath);
        GrantAccess(dlg);
        h.presenter->QueueAnswer(fw::IDYES);
        h.presenter->QueueAnswer(fw::IDNO);
        ASSERT_TRUE(h.WriteField(dlg, IDC_NET_ADDRESS, IDC_WRITE_NET_ADDRESS, "7"));
        EXPECT_EQ(h.emulator.State()["address"], "7");
    });
    EXPECT_EQ(h.CountBoxes(
                  "Сетевой адрес прибора изменен на 7. Записать новый адрес в базу узлов учета?"),
              1);
    EXPECT_TRUE(FileBytes(basePath) == before);
}

// The meter takes its new address while the node base window is open (the
// worker reports it from its own thread): the question waits until that
// window has closed and saved, and then both changes are in the file.
TEST_F(MainWindowJourney, AnAddressAcceptedWhileTheNodeBaseIsOpenKeepsBothChanges) {
    ASSERT_NO_FATAL_FAILURE(StartMeter());
    h.WriteIpBase("IP network(TCP)", h.emulator.Port());
    const std::string basePath = nodebase::NodeBaseFilePath(h.ProgramFolder());
    const std::string question =
        "Сетевой адрес прибора изменен на 5. Записать новый адрес в базу узлов учета?";
    h.Run([&](TestMainDlg& dlg) {
        ASSERT_TRUE(h.ChooseAndWait(dlg, "Узел", "Счетчик"));
        h.OnNextDialog(res::IDD_NODE_BASE, [&](fw::CDialog& d) {
            std::thread([&dlg] { dlg.NetAddressAccepted(5); }).join();
            fw::test::ProcessEvents();
            EXPECT_EQ(h.CountBoxes(question), 0) << "not while the node base window is open";
            fw::test::ClickTreeItem(
                d, res::nodebase::IDC_TREE,
                fw::test::FindTreeItem(d, res::nodebase::IDC_TREE, {QStringLiteral("Все узлы")}));
            fw::test::Click(d, res::nodebase::IDC_ADD);
            h.presenter->QueueAnswer(fw::IDYES);  // save the changes
            h.presenter->QueueAnswer(fw::IDYES);  // then the address
            fw::test::Click(d, fw::IDCANCEL);
        });
        h.OnNextDialog(res::IDD_NODE_EDIT, [](fw::CDialog& e) {
            fw::test::TypeText(e, res::nodeedit::IDC_NAME, "Новый");
            fw::test::Click(e, fw::IDOK);
        });
        ASSERT_TRUE(fw::test::InvokeMenuCommand(dlg, res::ID_NODE_BASE));
        ASSERT_TRUE(fw::test::WaitUntil([&] { return h.CountBoxes(question) == 1; }));
    });
    const std::vector<std::string> boxes = h.BoxTexts();
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_EQ(boxes[0], "Сохранить изменения базы узлов учета?");
    EXPECT_EQ(boxes[1], question);
    CNodeBase saved;
    ASSERT_EQ(saved.Load(basePath).outcome, NodeBaseFileResult::Outcome::Loaded);
    ASSERT_EQ(saved.List.GetNodeCount(), 2);
    EXPECT_EQ(saved.List.GetNodeAt(1)->Name(), fw::EncodeCp1251("Новый").value());
    EXPECT_EQ(saved.List.GetNodeAt(0)->GetDevice(0).NetNumber(), "5");
}

// A talvik.INI of hundreds of megabytes is no settings file: the window
// opens at once on the defaults and says so, once, naming the file.
TEST_F(MainWindowJourney, ASettingsFileFarTooLargeIsToldOnceAndTheDefaultsApply) {
    ASSERT_NO_FATAL_FAILURE(StartMeter());  // every box of the window's start is kept
    { std::ofstream(h.SettingsFile(), std::ios::binary) << "[Vortak]\r\nAutoUpdateCurrent=0\r\n"; }
    std::filesystem::resize_file(h.SettingsFile(), uint64_t(200) << 20);  // sparse
    h.Run([&](TestMainDlg& dlg) {
        EXPECT_EQ(dlg.IsDlgButtonChecked(IDC_POLL_CURRENT), fw::BST_CHECKED) << "the default";
        fw::test::Click(dlg, IDC_POLL_CURRENT);  // a write, refused as well
        ASSERT_TRUE(fw::test::WaitUntil([&] { return !h.BoxTexts().empty(); }));
        fw::test::ProcessEvents();
    });
    const std::vector<std::string> boxes = h.BoxTexts();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].rfind("Файл настроек " + h.SettingsFile() + " слишком велик", 0), 0u)
        << boxes[0];
    EXPECT_EQ(std::filesystem::file_size(h.SettingsFile()), uint64_t(200) << 20);
}

// The first meter answers and fills the window, so the empty fields after the second choice prove
// that old values were cleared and not just never shown.
TEST_F(MainWindowJourney, AFailedConnectionToAnotherMeterLeavesAnEmptyWindow) {
    ASSERT_NO_FATAL_FAILURE(StartMeter());
    h.WriteBase({{"Котельная",
                  "IP network(TCP)",
                  "",
                  {{"Ввод 1", "1", "127.0.0.1", std::to_string(h.emulator.Port())}}},
                 {"Насосная",
                  "IP network(TCP)",
                  "",
                  {{"Ввод 2", "1", "127.0.0.1", std::to_string(SilentPort())}}}});
    h.Run([&](TestMainDlg& dlg) {
        EXPECT_EQ(dlg.GetWindowTextQ(), QStringLiteral("TALVIK"));
        ASSERT_TRUE(h.ChooseAndWait(dlg, "Котельная", "Ввод 1"));
        ASSERT_EQ(dlg.DeviceFound, 1);
        EXPECT_EQ(dlg.GetWindowTextQ(), QStringLiteral("Котельная / Ввод 1 — TALVIK"));
        EXPECT_FALSE(Text(dlg, IDC_VERSION_LABEL).empty());

        ASSERT_TRUE(h.ChooseAndWait(dlg, "Насосная", "Ввод 2"));
        EXPECT_EQ(dlg.GetWindowTextQ(), QStringLiteral("Насосная / Ввод 2 — TALVIK"));
        EXPECT_EQ(dlg.DeviceFound, 0);
        // Walks the window's own tables, so a field or write button added there is checked here as
        // well.
        for (const mainwnd::ValueField& f : mainwnd::kValueFields)
            EXPECT_EQ(Text(dlg, f.fieldId), "") << f.fieldId;
        for (int id : {IDC_VERSION_LABEL, IDC_BUILD_DATE, IDC_READOUT})
            EXPECT_EQ(Text(dlg, id), "") << id;
        for (const mainwnd::WriteButton& b : mainwnd::kWriteButtons)
            EXPECT_FALSE(Enabled(dlg, b.buttonId)) << b.buttonId;
        // -1 means that no unit is selected.
        EXPECT_EQ(dlg.GetComboBox(IDC_UNITS)->GetCurSel(), -1);
    });
    EXPECT_EQ(h.Boxes().size(), 1u);  // the connection's own message
}

TEST_F(MainWindowJourney, SearchShowsEachRequestAndEachRetry) {
    // The first two version requests get no answer: the third try gets through.
    ASSERT_NO_FATAL_FAILURE(StartMeter({"--no-answer-first", "2"}));
    fw::WriteProfileInt(kChannelSection, "NumOfTry", 3);
    fw::WriteProfileInt(kChannelSection, "ErrTimeout", 0);
    fw::WriteProfileInt(kChannelSection, "UseCalcHwTout", 0);
    fw::WriteProfileInt(kChannelSection, "HardwareTout", 100);
    h.Run([&](TestMainDlg& dlg) {
        testsupport::ChooseEmulatedTcpMeter(dlg, h.emulator.Port());
        h.FindMeter(dlg);
        std::vector<std::string> progress;
        for (const std::string& text : dlg.ReadoutTexts())
            if (text.find("Запрос") != std::string::npos) progress.push_back(text);
        // The tries are 100 ms apart: each shows at once. The requests after
        // the version follow each other faster than the window's pace: only
        // some of them show, in order (the last one held back maybe on the
        // progress timer), and never over the search's outcome.
        const std::vector<std::string> tries = {
            "ПОИСК ДАТЧИКА\r\nЗапрос 1 из 24",
            "ПОИСК ДАТЧИКА\r\nЗапрос 1 из 24\r\nПопытка 2 из 3",
            "ПОИСК ДАТЧИКА\r\nЗапрос 1 из 24\r\nПопытка 3 из 3",
        };
        ASSERT_GE(progress.size(), tries.size());
        EXPECT_EQ(std::vector<std::string>(progress.begin(), progress.begin() + 3), tries);
        std::vector<std::string> requests;
        for (int k = 2; k <= 24; ++k)
            requests.push_back("ДАТЧИК НАЙДЕН\r\nЗапрос " + std::to_string(k) + " из 24");
        auto next = requests.begin();
        for (auto shown = progress.begin() + 3; shown != progress.end(); ++shown) {
            next = std::find(next, requests.end(), *shown);
            ASSERT_NE(next, requests.end()) << *shown;
            ++next;
        }
        EXPECT_LT(progress.size() - tries.size(), requests.size() / 2);
        EXPECT_EQ(dlg.DeviceFound, 1);
        EXPECT_EQ(Text(dlg, IDC_READOUT).find("Запрос"), std::string::npos);
    });
}

// Measures the real rate of passes over about five seconds with a period of 1000 ms, so close to
// one pass per second is expected.
TEST_F(MainWindowJourney, PollPeriodPacesThePasses) {
    ASSERT_NO_FATAL_FAILURE(StartMeter());
    fw::WriteProfileInt(kChannelSection, "PollPeriodMs", 1000);
    h.Run([&](TestMainDlg& dlg) {
        testsupport::ChooseEmulatedTcpMeter(dlg, h.emulator.Port());
        h.FindMeter(dlg);
        const auto flowReads = [&] {
            const std::vector<int> reads = h.Requests('f');
            return std::count(reads.begin(), reads.end(), 5);  // one per pass
        };
        // The search may have read the same parameter, so only reads after this point are counted.
        const auto before = flowReads();
        dlg.PollCurrent = 1;
        const auto start = std::chrono::steady_clock::now();
        // The condition never holds, so this simply lets the window run for the full 5000 ms; a
        // plain sleep would stop its event handling. The result is of no interest.
        fw::test::WaitUntil([] { return false; }, 5000);
        // The time that really passed is the divisor, as the wait can run over. Five reads in 5.0
        // s give 1.0; three give 0.6 and ten give 2.0, both outside the limits.
        const double seconds =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        dlg.PollCurrent = 0;
        const double perSecond = static_cast<double>(flowReads() - before) / seconds;
        EXPECT_GE(perSecond, 0.8);
        EXPECT_LE(perSecond, 1.2);
    });
}

TEST_F(MainWindowJourney, EveryValueOfTheDemoMeterFitsItsField) {
    // Started directly and not through StartMeter, which would add Frozen().
    ASSERT_NO_FATAL_FAILURE(
        h.StartEmulator(EmulatorOptions().Line(EmulatorLine::Tcp).Firmware(21)));
    h.UseRealTransport();
    h.Run([&](TestMainDlg& dlg) {
        testsupport::ChooseEmulatedTcpMeter(dlg, h.emulator.Port());
        h.FindMeter(dlg);
        for (const mainwnd::ValueField& f : mainwnd::kValueFields) {
            auto* edit = qobject_cast<QTextEdit*>(dlg.GetRichEdit(f.fieldId)->Widget());
            // The pointer is used just below, so a control of another type ends the body here.
            ASSERT_NE(edit, nullptr);
            EXPECT_FALSE(Text(dlg, f.fieldId).empty()) << f.fieldId;
            // The text's own width with the document's margins, against the room inside the frame.
            EXPECT_LE(edit->document()->idealWidth(), edit->viewport()->width())
                << f.fieldId << " \"" << Text(dlg, f.fieldId) << "\" "
                << edit->document()->defaultFont().family().toStdString() << " "
                << edit->document()->defaultFont().pixelSize() << " m "
                << edit->document()->documentMargin() << " fw " << edit->frameWidth() << " w "
                << edit->width();
        }
        // The picture is taken only after timer 2 has stopped.
        ASSERT_TRUE(fw::test::WaitUntil([&] { return !dlg.IsTimerRunning(2); }, 3000));
        SaveScreen(fw::test::Render(dlg), TALVIK_SCREENS_DIR, "main-window-after-search.png");
    });
}

// Needs no meter: the setting is in the profile before the window opens, and the channel window
// has to show that same number.
TEST_F(MainWindowJourney, ChannelWindowShowsThePollPeriod) {
    fw::WriteProfileInt(kChannelSection, "PollPeriodMs", 2000);
    h.Run([&](TestMainDlg& dlg) {
        bool shown = false;
        // Set before the menu command, as the window opens while the command is being carried out.
        // The handler has to close it, here with Cancel, or the command would not return.
        h.OnNextDialog(res::IDD_CHANNEL, [&](fw::CDialog& d) {
            shown = true;
            EXPECT_EQ(Text(d, res::channel::IDC_POLL_PERIOD), "2000");
            SaveScreen(fw::test::Render(d), TALVIK_SCREENS_DIR, "channel-window.png");
            fw::test::Click(d, fw::IDCANCEL);
        });
        fw::test::InvokeMenuCommand(dlg, res::ID_CHANNEL_SETTINGS);
        // The checks in the handler do not run if the window never opens; this one catches that.
        EXPECT_TRUE(shown);
    });
}

}  // namespace
