// Small dialog templates of the framework tests, registered as the only
// resources while a test runs.
#pragma once

#include "framework/Dialog.h"
#include "framework/DialogTemplate.h"
#include "framework/testing/TestDriver.h"

#include <gtest/gtest.h>

namespace fwtest {

constexpr int kMainTemplate = 9001;    // many controls, a menu, a system menu
constexpr int kInnerTemplate = 9002;   // an edit, OK and Cancel
constexpr int kSizingTemplate = 9003;  // resizable, no menu
constexpr int kMenuId = 9100;

// Control IDs of the main test template.
enum : int {
    kLabel = 100,
    kEdit = 101,
    kPassword = 102,
    kValueField = 103,
    kReadout = 104,
    kDoButton = 110,
    kDisabledButton = 111,
    kCheck = 120,
    kRadio1 = 121,
    kRadio2 = 122,
    kCombo = 130,
    kPictureButton = 140,
    kTree = 150,
    kList = 160,
    kAddress = 170,
    kPlainMultiLine = 190,
    kNoPrefixLabel = 191,
    kCmdOpen = 32001,
    kCmdClose = 32002,
    kCmdAbout = 32003,
    kCmdSub = 32004,
};

const fw::DialogTemplate& MainTemplate();
void RegisterTestResources();

// Registers the test resources for each test and removes the hook after it.
class DialogTest : public ::testing::Test {
protected:
    void SetUp() override { RegisterTestResources(); }
    void TearDown() override { fw::SetDialogHook({}); }
};

// Runs dlg modally with one step for its template; returns DoModal's result.
int RunWith(fw::CDialog& dlg, fw::test::CModalScript::Step step);

}  // namespace fwtest
