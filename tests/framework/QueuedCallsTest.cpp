// The call queue of the user-interface thread: calls that return nothing
// are queued and the caller goes on; waiting calls run after everything
// queued before them; a newer text replaces one not shown yet; the calls of
// an object that goes away are dropped.
#include "TestTemplates.h"

#include "framework/UiThread.h"

#include <atomic>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

namespace fwtest {
namespace {

using namespace fw;
using namespace std::chrono;

// The user-interface thread waits for flag without serving any call.
bool WaitWithoutServing(const std::atomic<bool>& flag) {
    const auto deadline = steady_clock::now() + seconds(10);
    while (!flag && steady_clock::now() < deadline) std::this_thread::yield();
    return flag;
}

using QueuedCalls = DialogTest;

TEST_F(QueuedCalls, PostedAndWaitingCallsRunInTheOrderGivenAndPostersGoOn) {
    CDialog dlg(kMainTemplate);
    RunWith(dlg, [&](CDialog& d) {
        std::vector<std::string> ran;    // user-interface thread only
        std::vector<std::string> given;  // worker only
        std::atomic<bool> posted{false};
        int owner = 0;
        CWorkerThread worker;
        worker.Start([&] {
            for (int i = 0; i < 200; ++i) {
                const std::string name = "posted " + std::to_string(i);
                given.push_back(name);
                PostToUi(&owner, [&ran, name] { ran.push_back(name); });
            }
            posted = true;  // nothing of it has run yet: the worker did not wait
            for (int i = 0; i < 50; ++i) {
                const std::string name = "posted again " + std::to_string(i);
                given.push_back(name);
                PostToUi(&owner, [&ran, name] { ran.push_back(name); });
                if (i % 10 == 0) {
                    given.push_back("waited " + std::to_string(i));
                    CallOnUi([&ran, i] { ran.push_back("waited " + std::to_string(i)); });
                }
            }
        });
        ASSERT_TRUE(WaitWithoutServing(posted));
        EXPECT_TRUE(ran.empty());
        worker.JoinServing();
        ServeSentCalls();
        EXPECT_EQ(ran, given);
        d.EndDialog(IDOK);
    });
}

TEST_F(QueuedCalls, ANewerTextReplacesOneNotShownYet) {
    CDialog dlg(kMainTemplate);
    int changes = 0;
    dlg.MapChange(kEdit, [&] { ++changes; });
    RunWith(dlg, [&](CDialog& d) {
        std::atomic<bool> done{false};
        CWorkerThread worker;
        worker.Start([&] {
            for (const char* text : {"один", "два", "три"}) d.SetDlgItemText(kEdit, text);
            d.EnableDlgItem(kDoButton, false);  // another call between two texts
            d.SetDlgItemText(kEdit, "четыре");
            done = true;
        });
        ASSERT_TRUE(WaitWithoutServing(done));
        worker.JoinServing();
        ServeSentCalls();
        EXPECT_EQ(changes, 1);  // only the last text was put into the field
        EXPECT_EQ(d.GetDlgItemText(kEdit), "четыре");
        EXPECT_FALSE(d.IsDlgItemEnabled(kDoButton));

        // A waiting call keeps what was queued before it: both texts show.
        changes = 0;
        std::string seen;
        worker.Start([&] {
            d.SetDlgItemText(kEdit, "пять");
            seen = d.GetDlgItemText(kEdit);
            d.SetDlgItemText(kEdit, "шесть");
        });
        worker.JoinServing();
        ServeSentCalls();
        EXPECT_EQ(seen, "пять");
        EXPECT_EQ(changes, 2);
        EXPECT_EQ(d.GetDlgItemText(kEdit), "шесть");
        d.EndDialog(IDOK);
    });
}

TEST_F(QueuedCalls, TheCallsOfAnObjectThatGoesAwayAreDropped) {
    CDialog dlg(kMainTemplate);
    RunWith(dlg, [&](CDialog& d) {
        int gone = 0, staying = 0;
        std::vector<int> ran;
        std::atomic<bool> posted{false};
        CWorkerThread worker;
        worker.Start([&] {
            PostToUi(&gone, [&] { ran.push_back(1); });
            PostToUi(&staying, [&] { ran.push_back(2); });
            PostToUi(
                &gone, [&] { ran.push_back(3); }, 7);
            posted = true;
        });
        ASSERT_TRUE(WaitWithoutServing(posted));
        DropQueuedCalls(&gone);
        ServeSentCalls();
        worker.JoinServing();
        EXPECT_EQ(ran, std::vector<int>{2});
        d.EndDialog(IDOK);
    });
}

}  // namespace
}  // namespace fwtest
