// The dialog hook scripts nested modal runs step by step.
#include "TestTemplates.h"

#include "framework/MessageBox.h"

#include <QWidget>

namespace fwtest {
namespace {

using namespace fw;
namespace t = fw::test;

// An outer dialog whose button runs the inner one and keeps what it returned.
class OuterDialog : public CDialog {
public:
    OuterDialog() : CDialog(kMainTemplate) {
        // The handler blocks in DoModal until the inner dialog ends, so a click on this button
        // returns only after the whole nested run.
        MapCommand(kDoButton, [this] {
            CDialog inner(kInnerTemplate);
            // Capturing the local inner by reference works because its handlers run only inside
            // DoModal, before inner goes out of scope.
            inner.MapCommand(IDOK, [this, &inner] {
                // The text is read before EndDialog, while the inner controls still exist.
                innerText = inner.GetDlgItemText(201);
                innerParentWasMe = inner.Parent() == this;
                inner.EndDialog(IDOK);
            });
            innerResults.push_back(inner.DoModal());
        });
    }
    std::vector<int> innerResults;
    std::string innerText;
    bool innerParentWasMe = false;
};

using ModalHook = DialogTest;

TEST_F(ModalHook, NestedRunsAreScriptedStepByStep) {
    OuterDialog outer;
    // The script must exist before DoModal starts, since it acts when a dialog opens.
    t::CModalScript script;
    std::vector<std::string> trail;
    script.On(kMainTemplate, [&](CDialog& d) {
        trail.push_back("outer opened");
        t::Click(d, kDoButton);  // runs the inner dialog to its end
        trail.push_back("inner returned");
        EXPECT_EQ(outer.innerText, "12");
        t::Click(d, kDoButton);  // and once more, cancelled this time
        t::Click(d, IDCANCEL);
    });
    // Two steps for the same template are used up in order: the first opening types and confirms,
    // the second one cancels.
    script.On(kInnerTemplate, [&](CDialog& d) {
        trail.push_back("inner opened");
        // During a nested run the innermost dialog is the active one; after the last run ends
        // there is none.
        EXPECT_EQ(CDialog::ActiveModal(), &d);
        t::TypeText(d, 201, "12");
        t::Click(d, IDOK);
    });
    script.On(kInnerTemplate, [&](CDialog& d) { t::PressEscape(d, 201); });
    EXPECT_EQ(outer.DoModal(), IDCANCEL);
    // The second inner step writes nothing to the trail, so the repeated opening shows only in
    // OpenOrder below.
    EXPECT_EQ(trail, (std::vector<std::string>{"outer opened", "inner opened", "inner returned"}));
    EXPECT_EQ(outer.innerResults, (std::vector<int>{IDOK, IDCANCEL}));
    EXPECT_TRUE(outer.innerParentWasMe);
    EXPECT_EQ(script.OpenOrder(),
              (std::vector<int>{kMainTemplate, kInnerTemplate, kInnerTemplate}));
    EXPECT_TRUE(script.AllStepsRun());
    EXPECT_EQ(script.Unexpected(), 0);
    EXPECT_EQ(CDialog::ActiveModal(), nullptr);
}

TEST_F(ModalHook, AnUnscriptedDialogIsCancelledAndCounted) {
    OuterDialog outer;
    t::CModalScript script;
    script.On(kMainTemplate, [&](CDialog& d) {
        t::Click(d, kDoButton);  // the inner dialog has no step
        d.EndDialog(IDOK);
    });
    EXPECT_EQ(outer.DoModal(), IDOK);
    // The script cancels a dialog it has no step for, so a forgotten step shows up as a count
    // instead of a hanging run.
    EXPECT_EQ(outer.innerResults, std::vector<int>{IDCANCEL});
    EXPECT_EQ(script.Unexpected(), 1);
}

TEST_F(ModalHook, TheHookIsToldTheTemplateNumber) {
    std::vector<int> seen;
    // One hook serves both dialogs and has to end each of them itself, or DoModal would not
    // return.
    SetDialogHook([&](CDialog& d, int id) {
        seen.push_back(id);
        EXPECT_EQ(d.TemplateId(), id);
        EXPECT_TRUE(d.Window()->isVisible());  // shown when the hook runs
        d.EndDialog(IDOK);
    });
    CDialog a(kInnerTemplate), b(kMainTemplate);
    EXPECT_EQ(a.DoModal(), IDOK);
    EXPECT_EQ(b.DoModal(), IDOK);
    EXPECT_EQ(seen, (std::vector<int>{kInnerTemplate, kMainTemplate}));
}

}  // namespace
}  // namespace fwtest
