// "Сохранить как..." (button 1081 of the main window): the configuration
// report saved as a Windows-1251 text file with CR LF line ends.
//
// The main window's command:
//     void CMainDlg::SaveConfigReport() { report::SaveConfigReport(*this, this, ProgramDir); }
// (user-interface thread; the result only tells tests whether a file was
// written).
#pragma once

#include <string>

class CExchange;
class ISettingsStore;

namespace fw {
class CDialog;
}

namespace report {

inline constexpr const char* kFileSection = "Settings\\File";
inline constexpr const char* kSavePathKey = "SavePath";

// Asks for the file, builds the report from the engine's values and chosen
// device, writes it and remembers its folder in the engine's settings
// store. The save dialog opens in ReportFolder and proposes the name of
// ProposedReportName for the chosen node and meter and today's date. Cancel writes nothing; a
// failed write shows the system's text for the error and leaves the remembered folder as it was.
// True when the file was written.
bool SaveConfigReport(CExchange& engine, fw::CDialog* owner, const std::string& programDir);

// Where the save dialog opens: the folder of the last report while it
// exists, else the user's documents folder, else the home folder, else
// programDir (an installed program's folder is not the user's to write).
std::string ReportFolder(const std::string& remembered, const std::string& programDir);

// Writes text (UTF-8) as Windows-1251 bytes, replacing the file's content.
// On failure shows the system's text for the error ("Информация",
// information icon, owned by owner) and returns false; the file that was
// there stays as it was.
bool WriteTextFile(const std::string& path, const std::string& text, fw::CDialog* owner);

}  // namespace report
