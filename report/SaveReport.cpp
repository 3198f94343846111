/*
 * Asks for a file name, builds the report from the engine and writes it, with a message box for a
 * failed write. The order matters: the folder is remembered only after the write has succeeded.
 */
#include "report/SaveReport.h"

#include "exchange/CExchange.h"
#include "framework/MessageBox.h"
#include "framework/WinApp.h"
#include "report/ConfigReport.h"
#include "report/ReportFile.h"
#include "report/SystemMessage.h"

namespace report {

bool WriteTextFile(const std::string& path, const std::string& text, fw::CDialog* owner) {
    const int error = WriteReportFile(path, text);
    if (error) ShowSystemError(owner, error);
    return error == 0;
}

bool SaveConfigReport(CExchange& engine, fw::CDialog* owner, const std::string& programDir) {
    const std::string remembered = engine.GetProfileString(kFileSection, kSavePathKey, "");

    fw::SaveFileRequest request;
    request.title = "Сохранить...";
    request.filter = "Текстовые файлы (*.txt)";
    request.defaultExt.clear();
    request.defaultName.clear();
    request.folder = remembered.empty() ? programDir : remembered;
    request.confirmOverwrite = true;
    const std::optional<std::string> chosen = fw::SaveFileDialog(owner, request);
    // An empty name is treated like Cancel: nothing is built or written.
    if (!chosen || chosen->empty()) return false;

    const std::string path = ReportFileName(*chosen);
    std::string text;
    // Taken after the dialog closes, so the report shows the values and time of saving, not of the
    // click.
    BuildConfigReport(text, ReportSourceOf(engine));
    if (!WriteTextFile(path, text, owner)) return false;

    engine.WriteProfileString(kFileSection, kSavePathKey, fw::CutAtLastSeparator(path));
    return true;
}

}  // namespace report
