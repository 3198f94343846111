// The journal of writes: which requests make a line and what it says, the
// file's header and quoting, and lines that survive a killed process.
#include "tests/support/TempFolder.h"
#include "writelog/WriteJournal.h"

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <fstream>
#include <sstream>
#include <thread>

namespace {

// Builds RequestOutcome values by hand, turns them into entries with EntryOf, and checks either an
// entry's fields or the file that WriteJournal::Append leaves on disk. That file is looked at
// twice: raw through FileText, for line ends and quoting, and parsed through ReadJournal, for the
// values. Write supplies an accepted write that a test then bends into a read, a refusal or a lost
// request, and FloatBytes supplies the payload when the value is a flow. Tests that touch the disk
// work in their own TempFolder, so they share no journal.
std::vector<uint8_t> FloatBytes(float f) {
    uint32_t bits;
    std::memcpy(&bits, &f, 4);
    // Shifting puts the low byte first whatever the host's byte order: 1.0f has the bits
    // 0x3F800000 and becomes 00 00 80 3F.
    return {static_cast<uint8_t>(bits), static_cast<uint8_t>(bits >> 8),
            static_cast<uint8_t>(bits >> 16), static_cast<uint8_t>(bits >> 24)};
}

RequestOutcome Write(uint16_t param, std::vector<uint8_t> sent) {
    RequestOutcome o;
    o.param = param;
    o.write = true;
    o.delivered = true;
    o.accepted = true;
    o.result = "O.K.";
    o.sent = std::move(sent);
    o.before.deadZone = 0.01f;
    o.before.indicationTime = 5;
    o.before.indication = 0x13;
    o.before.netAddress = 3;
    o.before.firmware = 21;
    o.address = 3;
    o.line = "TCP 127.0.0.1:5000";
    return o;
}

// Binary mode keeps each \r\n as it is on disk. A file that cannot be opened gives an empty
// string, not an error.
std::string FileText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

TEST(WriteJournal, OneLinePerWriteWithTheOldAndNewValue) {
    // The payload is in l/s and the entry in m³/h: 0.02 × 3.6 = 0.072.
    const auto dead = writelog::EntryOf(Write(4, FloatBytes(0.02f)), "Узел", "Прибор", "talvik");
    ASSERT_TRUE(dead);
    EXPECT_EQ(dead->parameter, "4");
    EXPECT_EQ(dead->name, "Зона нечувствительности, м³/ч");
    EXPECT_EQ(dead->oldValue, "0.036");
    EXPECT_EQ(dead->newValue, "0.072");
    EXPECT_EQ(dead->result, "записано");
    EXPECT_EQ(dead->address, "3");
    EXPECT_EQ(dead->firmware, "21");
    EXPECT_EQ(dead->program, "talvik");
    EXPECT_FALSE(dead->user.empty());
    EXPECT_EQ(dead->Meter(), "Узел / Прибор");

    // Two bytes, low one first: 1F 00 reads as 0x001F, while the opposite order would give 0x1F00.
    const auto composition = writelog::EntryOf(Write(39, {0x1F, 0x00}), "У", "П", "talvik-read");
    EXPECT_EQ(composition->oldValue, "0x0013");
    EXPECT_EQ(composition->newValue, "0x001F");
    const auto address = writelog::EntryOf(Write(7, {9}), "У", "П", "talvik");
    EXPECT_EQ(address->oldValue, "3");
    EXPECT_EQ(address->newValue, "9");

    // Delivered but not accepted means the meter answered and said no, which gives the prefix
    // "отказ: ". With both flags cleared, as in lost below, the prefix becomes "нет ответа: ".
    RequestOutcome refused = Write(40, {7});
    refused.accepted = false;
    refused.errorCode = 6;
    refused.result = "код 6: нет прав";
    EXPECT_EQ(writelog::EntryOf(refused, "У", "П", "talvik")->result, "отказ: код 6: нет прав");
    RequestOutcome lost = Write(40, {7});
    lost.accepted = lost.delivered = false;
    lost.result = "тайм-аут";
    EXPECT_EQ(writelog::EntryOf(lost, "У", "П", "talvik")->result, "нет ответа: тайм-аут");
}

TEST(WriteJournal, ReadsStampsAndThePasswordsValueStayOut) {
    RequestOutcome read = Write(4, {});
    read.write = false;
    EXPECT_FALSE(writelog::EntryOf(read, "У", "П", "talvik"));
    // Parameter 179 is journalled by outcome: an accepted write makes no entry, a refused one
    // does.
    EXPECT_FALSE(writelog::EntryOf(Write(179, {1, 2, 3, 4}), "У", "П", "talvik"));
    RequestOutcome stampRefused = Write(179, {1, 2, 3, 4});
    stampRefused.accepted = false;
    stampRefused.errorCode = 5;
    EXPECT_TRUE(writelog::EntryOf(stampRefused, "У", "П", "talvik"));
    // The engine leaves the password's bytes out; the line shows only that it was sent.
    const auto password = writelog::EntryOf(Write(176, {}), "У", "П", "talvik");
    EXPECT_EQ(password->newValue, "***");
    EXPECT_EQ(password->oldValue, "");
}

TEST(WriteJournal, HeaderOnceQuotingAndReadingBack) {
    testsupport::TempFolder folder;
    const std::string path = writelog::JournalPath(folder.Path().string());
    EXPECT_EQ(path, folder / "writes.csv");
    // Each round builds a new WriteJournal on the same path, so whether the header is due has to
    // follow from the file, not from the object's memory. The rounds write 6 and then 7, which
    // lets the read-back tell them apart.
    for (int round = 0; round < 2; ++round) {  // a second program run appends
        writelog::WriteJournal journal("talvik");
        journal.SetPath(path);
        writelog::WriteEntry e = *writelog::EntryOf(Write(40, {static_cast<uint8_t>(6 + round)}),
                                                    "Узел, \"главный\"", "П", "talvik");
        journal.Append(e);
    }
    const std::string text = FileText(path);
    // rfind with position 0 can match at the start alone, so this is a "begins with" check.
    EXPECT_EQ(text.rfind(std::string(writelog::kJournalHeader) + "\r\n", 0), 0u);
    // Searching from index 1 steps over a match at the very start of the file; a hit further on
    // would be a second header.
    EXPECT_EQ(text.find("time,user", 1), std::string::npos);  // one header
    // The node holds both a comma and quotes, so it is wrapped in quotes with the inner ones
    // doubled, while the plain П stays bare.
    EXPECT_NE(text.find(",\"Узел, \"\"главный\"\"\",П,"), std::string::npos);
    std::string error;
    const auto entries = writelog::ReadJournal(path, error);
    EXPECT_TRUE(error.empty());
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries[0].node, "Узел, \"главный\"");
    EXPECT_EQ(entries[0].newValue, "6");
    EXPECT_EQ(entries[1].newValue, "7");
}

TEST(WriteJournal, AFolderThatCannotBeWrittenIsToldOnce) {
    testsupport::TempFolder folder;
    writelog::WriteJournal journal("talvik");
    // Nothing creates the folder "missing", so both appends fail to open the file, yet one report
    // is expected.
    journal.SetPath(folder / "missing/writes.csv");
    std::vector<std::string> told;
    journal.SetProblemReport([&](const std::string& text) { told.push_back(text); });
    const auto entry = *writelog::EntryOf(Write(40, {6}), "У", "П", "talvik");
    journal.Append(entry);
    journal.Append(entry);
    ASSERT_EQ(told.size(), 1u);
    EXPECT_NE(told[0].find("missing/writes.csv"), std::string::npos);
}

TEST(WriteJournal, EveryLineAppendedSurvivesAKill) {
    testsupport::TempFolder folder;
    const std::string path = folder / "writes.csv";
    // The child never returns to the test framework: it appends in an endless loop until the
    // parent kills it. SIGKILL cannot be caught, so no destructor or stream flush runs there, and
    // what the file holds afterwards had already left the process.
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        writelog::WriteJournal journal("talvik-read");
        journal.SetPath(path);
        for (int i = 0;; ++i) {
            // The cast wraps after 255, so entry 256 carries 0 again; the closing loop allows for
            // it with i % 256.
            journal.Append(
                *writelog::EntryOf(Write(40, {static_cast<uint8_t>(i)}), "У", "П", "talvik-read"));
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
    }
    std::string error;
    // The wait ends at 20 entries or after ten seconds, so a child that writes nothing fails the
    // test instead of hanging it.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (writelog::ReadJournal(path, error).size() < 20 &&
           std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    ::kill(child, SIGKILL);
    // Waiting for the child reaps it and makes sure it has ended, so the file no longer grows
    // while it is checked.
    int status = 0;
    ::waitpid(child, &status, 0);
    const std::string text = FileText(path);
    // On an empty text, size() - 2 would wrap round and substr would throw, so emptiness stops the
    // test first.
    ASSERT_FALSE(text.empty());
    EXPECT_EQ(text.substr(text.size() - 2), "\r\n");  // no half line
    const auto entries = writelog::ReadJournal(path, error);
    ASSERT_GE(entries.size(), 20u);
    // Matching each value to its index shows that no line was lost, doubled or moved.
    for (std::size_t i = 0; i < entries.size(); ++i)
        EXPECT_EQ(entries[i].newValue, std::to_string(i % 256));
}

}  // namespace
