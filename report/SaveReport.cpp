#include "report/SaveReport.h"

#include "exchange/CExchange.h"
#include "framework/AtomicFile.h"
#include "framework/Cp1251.h"
#include "framework/MessageBox.h"
#include "framework/WinApp.h"
#include "report/ConfigReport.h"
#include "report/ReportFile.h"
#include "report/SystemMessage.h"

#include <cerrno>

namespace report {

bool WriteTextFile(const std::string& path, const std::string& text, fw::CDialog* owner) {
    const std::optional<std::string> bytes = fw::EncodeCp1251(text);
    if (!bytes) {
        // Every text of the report comes from Windows-1251 bytes or from the
        // program itself, so this means a fault, never a garbled file.
        ShowSystemError(owner, EILSEQ);
        return false;
    }
    const fw::AtomicWriteResult result = fw::WriteFileAtomically(path, *bytes);
    if (!result.Ok()) {
        ShowSystemError(owner, result.systemError);
        return false;
    }
    return true;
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
    if (!chosen || chosen->empty()) return false;

    const std::string path = ReportFileName(*chosen);
    std::string text;
    BuildConfigReport(text, ReportSourceOf(engine));
    if (!WriteTextFile(path, text, owner)) return false;

    engine.WriteProfileString(kFileSection, kSavePathKey, fw::CutAtLastSeparator(path));
    return true;
}

}  // namespace report
