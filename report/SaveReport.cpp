#include "report/SaveReport.h"

#include "exchange/CExchange.h"
#include "framework/MessageBox.h"
#include "framework/WinApp.h"
#include "report/ConfigReport.h"
#include "report/ReportFile.h"
#include "report/SystemMessage.h"

#include <QStandardPaths>

#include <filesystem>
#include <system_error>

namespace report {

bool WriteTextFile(const std::string& path, const std::string& text, fw::CDialog* owner) {
    const int error = WriteReportFile(path, text);
    if (error) ShowSystemError(owner, error);
    return error == 0;
}

std::string ReportFolder(const std::string& remembered, const std::string& programDir) {
    auto isFolder = [](const std::string& path) {
        std::error_code error;
        return !path.empty() && std::filesystem::is_directory(std::filesystem::u8path(path), error);
    };
    if (isFolder(remembered)) return remembered;
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (isFolder(documents.toStdString())) return documents.toStdString();
    const QString home = QStandardPaths::writableLocation(QStandardPaths::HomeLocation);
    if (isFolder(home.toStdString())) return home.toStdString();
    return programDir;
}

bool SaveConfigReport(CExchange& engine, fw::CDialog* owner, const std::string& programDir) {
    const std::string remembered = engine.GetProfileString(kFileSection, kSavePathKey, "");
    const ReportSource chosen = ReportSourceOf(engine);

    fw::SaveFileRequest request;
    request.title = "Сохранить...";
    request.filter = "Текстовые файлы (*.txt)";
    request.defaultExt.clear();
    request.defaultName = ProposedReportName(chosen.nodeName, chosen.deviceName, chosen.time.year,
                                             chosen.time.month, chosen.time.day);
    request.folder = ReportFolder(remembered, programDir);
    request.confirmOverwrite = true;
    const std::optional<std::string> picked = fw::SaveFileDialog(owner, request);
    if (!picked || picked->empty()) return false;

    const std::string path = ReportFileName(*picked);
    std::string text;
    BuildConfigReport(text, ReportSourceOf(engine));
    if (!WriteTextFile(path, text, owner)) return false;

    engine.WriteProfileString(kFileSection, kSavePathKey, fw::CutAtLastSeparator(path));
    return true;
}

}  // namespace report
