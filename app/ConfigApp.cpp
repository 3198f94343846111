#include "app/ConfigApp.h"

#include "mainwnd/MainDlg.h"
#include "res/Resources.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QTranslator>

CConfigApp::CConfigApp() = default;

CConfigApp::~CConfigApp() = default;

namespace {

// Qt's own dialogs (file dialogs, standard buttons) speak Russian like the
// rest of the program, when Qt's translations are installed.
void InstallQtTranslations() {
    static QTranslator translator;
    if (translator.isEmpty() && translator.load(QStringLiteral("qtbase_ru"),
                                                QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QCoreApplication::installTranslator(&translator);
}

}  // namespace

bool CConfigApp::InitInstance() {
    // The control container, the 3-D look and the rich-edit library that a
    // Windows build prepares here are part of Qt Widgets; what this platform
    // needs before the first window is the program's resources.
    res::RegisterAll();
    InstallQtTranslations();

    m_programDir = fw::CutAtLastSeparator(ExePath());
    m_nodeBaseDir = app::NodeBaseFolder(m_programDir, IsFolderWritable);

    auto mainDlg = std::make_unique<CMainDlg>();
    mainDlg->ProgramDir = m_programDir;
    mainDlg->NodeBaseDir = m_nodeBaseDir;
    m_pMainWnd = mainDlg.get();
    m_pMainDlg = mainDlg.get();

    mainDlg->DoModal();  // everything the user does happens in here

    m_pMainDlg = nullptr;
    m_pMainWnd = nullptr;
    mainDlg.reset();  // the engine goes with the window
    return false;
}
