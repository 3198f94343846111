// Message boxes and the save-file dialog behind the presenter.
#include "TestTemplates.h"

#include "framework/MessageBox.h"
#include "framework/WinApp.h"

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>

namespace fwtest {
namespace {

using namespace fw;

// Puts a recording presenter in place of real boxes, so that MessageBox and SaveFileDialog return
// at once with scripted answers. The fixture keeps a shared pointer to it for queueing answers and
// reading back the requests.
class Presenter : public DialogTest {
protected:
    void SetUp() override {
        DialogTest::SetUp();
        presenter = std::make_shared<CRecordingPresenter>();
        SetPresenter(presenter);
    }
    void TearDown() override {
        // The presenter is taken out before the base fixture is torn down, the reverse of the
        // order in SetUp, so none is left installed for the next test.
        SetPresenter(nullptr);
        DialogTest::TearDown();
    }
    std::shared_ptr<CRecordingPresenter> presenter;
};

TEST_F(Presenter, RecordsEveryBoxAndAnswersAsScripted) {
    // Answers are handed out in the order they were queued, one for each box.
    presenter->QueueAnswer(IDNO);
    presenter->QueueAnswer(IDYES);
    EXPECT_EQ(MessageBox(nullptr, "Удалить узел учета \"Склад\"?", "Удаление",
                         MB_YESNO | MB_ICONQUESTION),
              IDNO);
    EXPECT_EQ(MessageBox(nullptr, std::string("Ещё раз?"), std::string("Удаление"),
                         MB_YESNO | MB_ICONQUESTION),
              IDYES);
    // The queue is empty: the first button answers.
    EXPECT_EQ(MessageBox(nullptr, "x", "y", MB_YESNO), IDYES);
    EXPECT_EQ(MessageBox(nullptr, "x", "y", MB_OKCANCEL), IDOK);
    EXPECT_EQ(MessageBox(nullptr, "x", "y"), IDOK);
    // Replaces the rule of the first button for an empty queue: the same MB_OKCANCEL box that gave
    // IDOK above now gives IDCANCEL.
    presenter->SetDefaultAnswer(IDCANCEL);
    EXPECT_EQ(MessageBox(nullptr, QStringLiteral("q"), QStringLiteral("c"), MB_OKCANCEL), IDCANCEL);

    const auto boxes = presenter->Boxes();
    // Two scripted boxes, three answered by their first button and one by the default answer make
    // six.
    ASSERT_EQ(boxes.size(), 6u);
    EXPECT_EQ(boxes[0].text, "Удалить узел учета \"Склад\"?");
    EXPECT_EQ(boxes[0].caption, "Удаление");
    // Buttons and icon arrive together in one flags value; the record separates them again.
    EXPECT_EQ(boxes[0].Buttons(), MB_YESNO);
    EXPECT_EQ(boxes[0].Icon(), MB_ICONQUESTION);
    // A box without an owner dialog is recorded with template id 0.
    EXPECT_EQ(boxes[0].ownerTemplateId, 0);
    EXPECT_EQ(boxes[5].text, "q");
    presenter->Clear();
    EXPECT_EQ(presenter->BoxCount(), 0u);
}

TEST_F(Presenter, RecordsTheOwnerDialog) {
    CDialog dlg(kMainTemplate);
    RunWith(dlg, [&](CDialog& d) {
        MessageBox(&d, "Ни одно из устройств не было выбрано!", "Информация",
                   MB_OK | MB_ICONINFORMATION);
        d.EndDialog(IDOK);
    });
    // Checked first because the next lines dereference the last box.
    ASSERT_TRUE(presenter->LastBox());
    EXPECT_EQ(presenter->LastBox()->ownerTemplateId, kMainTemplate);
    EXPECT_EQ(presenter->LastBox()->Icon(), MB_ICONINFORMATION);
}

TEST_F(Presenter, ApplicationMessageBoxHasTheApplicationNameAsCaption) {
    CWinApp app;
    // The caption is the base name of this path, "talvik"; the AfxMessageBox call passes neither a
    // caption nor the app object.
    app.SetExePath("/opt/prog/talvik");
    AfxMessageBox("Ошибка построения запроса", MB_ICONERROR);
    ASSERT_TRUE(presenter->LastBox());
    EXPECT_EQ(presenter->LastBox()->caption, "talvik");
    EXPECT_EQ(presenter->LastBox()->Icon(), MB_ICONERROR);
}

TEST_F(Presenter, SaveFileAnswersFromItsQueue) {
    presenter->QueueSavePath(std::string("/tmp/report.txt"));
    SaveFileRequest request;
    request.title = "Сохранить как";
    request.folder = "/home/op";
    request.defaultName = "Узел.txt";
    // The result is optional: a value is the chosen path, and nullopt means that the user
    // cancelled.
    EXPECT_EQ(SaveFileDialog(nullptr, request), std::optional<std::string>("/tmp/report.txt"));
    EXPECT_EQ(SaveFileDialog(nullptr, request), std::nullopt);  // queue empty: cancelled
    const auto saves = presenter->SaveRequests();
    // The cancelled request is recorded as well, hence two entries.
    ASSERT_EQ(saves.size(), 2u);
    EXPECT_EQ(saves[0].defaultName, "Узел.txt");
    // The test never set a filter, so this is the default of SaveFileRequest.
    EXPECT_EQ(saves[0].filter, "*.txt");
}

TEST_F(Presenter, TheCallbackSeesTheWindowsBehindTheBox) {
    CDialog dlg(kMainTemplate);
    std::string textBehind;
    // The callback runs while MessageBox is still being answered, so it can look at the dialog in
    // the state a user would see behind the box.
    presenter->OnBox([&](const MessageBoxRequest&) { textBehind = dlg.GetDlgItemText(kEdit); });
    RunWith(dlg, [&](CDialog& d) {
        d.SetDlgItemText(kEdit, "введено");
        MessageBox(&d, "x", "y");
        d.EndDialog(IDOK);
    });
    EXPECT_EQ(textBehind, "введено");
}

// The Qt presenter itself: a real box, answered by pressing its button.
TEST(QtPresenter, ShowsAModalBoxWithTheButtonsAsked) {
    CQtPresenter qt;
    MessageBoxRequest request;
    request.text = "Удалить?";
    request.caption = "Удаление";
    request.flags = MB_YESNO | MB_ICONQUESTION;
    QString seenTitle, seenText;
    QStringList seenButtons;
    // ShowMessageBox blocks until the box is answered, so the answer has to be scheduled
    // beforehand. The timer fires inside the box's own event loop, when the box is already the
    // active modal widget.
    QTimer::singleShot(0, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        ASSERT_NE(box, nullptr);
        seenTitle = box->windowTitle();
        seenText = box->text();
        for (QAbstractButton* b : box->buttons()) seenButtons << b->text();
        // Pressing the button closes the box and lets ShowMessageBox return. The texts are copied
        // before this, while the box is certain to exist.
        box->button(QMessageBox::No)->click();
    });
    EXPECT_EQ(qt.ShowMessageBox(nullptr, request), IDNO);
    EXPECT_EQ(seenTitle, QString::fromUtf8("Удаление"));
    EXPECT_EQ(seenText, QString::fromUtf8("Удалить?"));
    // The buttons carry Russian captions whatever language Qt itself would use by default.
    EXPECT_TRUE(seenButtons.contains(QString::fromUtf8("Да")));
    EXPECT_TRUE(seenButtons.contains(QString::fromUtf8("Нет")));
}

}  // namespace
}  // namespace fwtest
