// The About box and the agreement viewer on the offscreen platform.
#include "base/Cp1251.h"
#include "framework/Control.h"
#include "framework/EditControls.h"
#include "framework/MessageBox.h"
#include "framework/Resources.h"
#include "framework/testing/TestDriver.h"
#include "report/AboutDlg.h"
#include "report/AgreementDlg.h"
#include "res/ResourceIds.h"

#include <QWidget>

#include <gtest/gtest.h>

#include <algorithm>
#include <regex>

namespace {

using fw::test::CModalScript;

// Gathers the texts of the static controls, so that a test can look for a label without knowing
// its control's id.
std::vector<std::string> StaticTexts(fw::CDialog& d) {
    std::vector<std::string> texts;
    for (fw::CControl* c : d.Controls())
        if (c->Kind() == fw::ControlKind::Static) texts.push_back(c->GetWindowText());
    return texts;
}

// The box is modal, so the script's step runs while RunAboutDlg is still waiting, and its click on
// OK is what lets the call return. What the step sees is copied into locals and checked after the
// dialog has closed.
TEST(AboutBox, ShowsTheVersionAndTheBuildDate) {
    CModalScript script;
    std::string caption, date;
    std::vector<std::string> statics;
    int icon = 0;
    script.On(res::IDD_ABOUT, [&](fw::CDialog& d) {
        caption = d.GetWindowTextQ().toStdString();
        date = d.GetDlgItemText(res::about::IDC_BUILD_DATE);
        statics = StaticTexts(d);
        // Statics without an icon give 0 and are passed over, so icon stays 0 and the check below
        // fails if no control has one.
        for (fw::CControl* c : d.Controls())
            if (auto* s = dynamic_cast<fw::CStatic*>(c); s && s->GetIconId()) icon = s->GetIconId();
        fw::test::Click(d, fw::IDOK);
    });
    EXPECT_EQ(report::RunAboutDlg(nullptr), fw::IDOK);
    EXPECT_EQ(caption, "About TALVIK");
    EXPECT_NE(std::find(statics.begin(), statics.end(), "TALVIK Version 3.35"), statics.end());
    EXPECT_EQ(date, report::BuildDateText());
    // The line above compares the text with its own source, so the form is checked separately. A
    // day below 10 is padded with a blank, as in "Mar  5 2024".
    EXPECT_TRUE(std::regex_match(date, std::regex("[A-Z][a-z]{2} [ 1-3][0-9] [0-9]{4}"))) << date;
    EXPECT_EQ(icon, res::IDI_MAIN);
    // Fails if the dialog never opened and its step was left over.
    EXPECT_TRUE(script.AllStepsRun());
}

TEST(AboutBox, EscapeAndTheCloseBoxCloseIt) {
    // Each way of closing gets its own script and dialog, and both must count as a cancel and not
    // as OK.
    for (bool closeBox : {false, true}) {
        CModalScript script;
        script.On(res::IDD_ABOUT, [&](fw::CDialog& d) {
            if (closeBox)
                fw::test::CloseBox(d);
            else
                fw::test::PressEscape(d);
        });
        EXPECT_EQ(report::RunAboutDlg(nullptr), fw::IDCANCEL) << closeBox;
    }
}

TEST(Agreement, ShowsResource168DecodedAndReadOnly) {
    const QByteArray bytes = fw::LoadTextResource(res::IDT_AGREEMENT);
    // Without this check an empty resource and an empty viewer would agree and the test would
    // pass.
    ASSERT_FALSE(bytes.isEmpty());
    const std::string expected =
        fw::DecodeCp1251(std::string_view(bytes.constData(), bytes.size()));

    CModalScript script;
    std::string shown, caption;
    // Both start with the opposite of what is expected, so the checks fail if the step does not
    // run.
    bool readOnly = false, cancelVisible = true;
    script.On(res::IDD_AGREEMENT, [&](fw::CDialog& d) {
        caption = d.GetWindowTextQ().toStdString();
        shown = d.GetDlgItemText(res::agreement::IDC_TEXT);
        readOnly = d.GetRichEdit(res::agreement::IDC_TEXT)->IsReadOnly();
        cancelVisible = d.IsDlgItemVisible(fw::IDCANCEL);
        // Typing does not change it.
        fw::test::TypeText(d, res::agreement::IDC_TEXT, "xyz");
        EXPECT_EQ(d.GetDlgItemText(res::agreement::IDC_TEXT), shown);
        fw::test::Click(d, fw::IDOK);
    });
    EXPECT_EQ(report::RunAgreementDlg(nullptr), fw::IDOK);
    EXPECT_EQ(caption, "Лицензионное соглашение");
    EXPECT_EQ(shown, expected);
    EXPECT_NE(shown.find("\r\n"), std::string::npos);  // its own line breaks
    EXPECT_TRUE(readOnly);
    EXPECT_FALSE(cancelVisible);
}

// Compares positions before and after the window grows: the text area must take up the whole gain
// and the OK button must stay where it is.
TEST(Agreement, EnlargingTheViewerEnlargesTheTextAreaOnly) {
    CModalScript script;
    QRect textBefore, textAfter, okBefore, okAfter, clientBefore, clientAfter;
    script.On(res::IDD_AGREEMENT, [&](fw::CDialog& d) {
        fw::CControl* text = d.GetDlgItem(res::agreement::IDC_TEXT);
        fw::CControl* ok = d.GetDlgItem(fw::IDOK);
        textBefore = text->GetWindowRect();
        okBefore = ok->GetWindowRect();
        clientBefore = d.GetClientRect();
        QWidget* window = d.Window();
        window->resize(window->width() + 120, window->height() + 70);
        // A resize may reach the layout only after events have been handled, so the new positions
        // are read once the client area has changed.
        fw::test::WaitUntil([&] { return d.GetClientRect().width() != clientBefore.width(); },
                            2000);
        textAfter = text->GetWindowRect();
        okAfter = ok->GetWindowRect();
        clientAfter = d.GetClientRect();
        fw::test::Click(d, fw::IDOK);
    });
    report::RunAgreementDlg(nullptr);
    // The growth is measured on the client area and not taken as 120 and 70, so the test does not
    // depend on the window getting exactly the size it asked for.
    const int dw = clientAfter.width() - clientBefore.width();
    const int dh = clientAfter.height() - clientBefore.height();
    // With no growth the comparisons below would hold without proving anything.
    ASSERT_GT(dw, 0);
    ASSERT_GT(dh, 0);
    EXPECT_EQ(textAfter.topLeft(), textBefore.topLeft());
    EXPECT_EQ(textAfter.width(), textBefore.width() + dw);
    EXPECT_EQ(textAfter.height(), textBefore.height() + dh);
    EXPECT_EQ(okAfter, okBefore);
}

TEST(Agreement, TheViewerTakesTheTextItIsGiven) {
    CModalScript script;
    std::string shown;
    script.On(res::IDD_AGREEMENT, [&](fw::CDialog& d) {
        shown = d.GetDlgItemText(res::agreement::IDC_TEXT);
        fw::test::PressEscape(d);
    });
    report::CAgreementDlg dlg;
    // A new viewer has no text of its own, so SetText must come before DoModal. Escape cancels it,
    // although the Cancel button is not visible in the agreement viewer.
    EXPECT_TRUE(dlg.Text().empty());
    dlg.SetText("Первая строка\r\nВторая");
    EXPECT_EQ(dlg.DoModal(), fw::IDCANCEL);
    EXPECT_EQ(shown, "Первая строка\r\nВторая");
}

}  // namespace
