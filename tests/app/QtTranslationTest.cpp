// Qt's own dialogs speak Russian whatever the locale: this test runs with
// LANG=C and opens the save dialog of "Сохранить как..." in the program as
// it starts.
#include "app/ConfigApp.h"
#include "framework/Dialog.h"
#include "framework/MessageBox.h"
#include "framework/testing/TestDriver.h"
#include "mainwnd/MainDlg.h"
#include "res/ResourceIds.h"
#include "tests/support/TempFolder.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QTimer>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

namespace {

// The texts of the modal file dialog once it is up; the dialog is then cancelled.
struct SaveDialogTexts {
    QStringList buttons;
    QString lookIn;
    QString fileName;
};

SaveDialogTexts SaveDialogOf(CMainDlg& dlg) {
    SaveDialogTexts texts;
    QTimer watch;
    QObject::connect(&watch, &QTimer::timeout, [&] {
        auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        if (!dialog) return;
        if (auto* box = dialog->findChild<QDialogButtonBox*>())
            for (QAbstractButton* b : box->buttons())
                texts.buttons << b->text().remove(QLatin1Char('&'));
        texts.lookIn = dialog->labelText(QFileDialog::LookIn);
        texts.fileName = dialog->labelText(QFileDialog::FileName);
        dialog->reject();
    });
    watch.start(10);
    fw::test::Click(dlg, res::maindlg::IDC_SAVE_REPORT);
    texts.buttons.sort();
    return texts;
}

TEST(QtTranslation, SaveDialogSpeaksRussianWithLangC) {
    ASSERT_STREQ(std::getenv("LANG"), "C");
    testsupport::TempFolder home;
    setenv("XDG_CONFIG_HOME", (home.Path() / "config").c_str(), 1);
    std::filesystem::create_directories(home.Path() / "bin");
    CConfigApp app;
    app.SetExePath((home.Path() / "bin" / "talvik").string());
    // The transport message at start-up goes to a recording presenter; the
    // save dialog to Qt's own.
    fw::SetPresenter(std::make_shared<fw::CRecordingPresenter>());
    SaveDialogTexts texts;
    fw::SetDialogHook([&](fw::CDialog& d, int templateId) {
        if (templateId != res::IDD_MAIN) return;
        auto& dlg = dynamic_cast<CMainDlg&>(d);
        dlg.ShutdownPauseMs = 0;
        fw::SetPresenter(std::make_shared<fw::CQtPresenter>());
        texts = SaveDialogOf(dlg);
        fw::test::Click(dlg, res::maindlg::IDC_CLOSE);
    });
    char name[] = "talvik";
    char* argv[] = {name, nullptr};
    app.Run(1, argv);
    fw::SetDialogHook({});

    EXPECT_EQ(texts.buttons, (QStringList{QStringLiteral("Отмена"), QStringLiteral("Сохранить")}));
    EXPECT_FALSE(texts.lookIn.isEmpty());
    EXPECT_NE(texts.lookIn, QStringLiteral("Look in:"));
    EXPECT_NE(texts.fileName, QStringLiteral("File name:"));
}

}  // namespace
