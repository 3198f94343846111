// "Журнал записей": the lines of writes.csv, newest at the bottom, with a
// filter by meter ("Все приборы" or one "<node> / <device>"). The file is
// read again when it has changed, so writes appear while the window is open.
#pragma once

#include "logwnd/ToolWindow.h"
#include "writelog/WriteEntry.h"

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

class QComboBox;
class QLabel;
class QTableWidget;

namespace setwnd {

inline constexpr const char* kAllMeters = "Все приборы";

class CWriteJournalWnd : public logwnd::CToolWindow {
public:
    CWriteJournalWnd(std::string journalPath, fw::CDialog& host, QWidget* parent);

    void Refresh() override;

    // For tests and screenshots.
    QTableWidget* Table() const { return table_; }
    QComboBox* MeterFilter() const { return filter_; }
    QLabel* StatusLabel() const { return status_; }
    // The entries shown now.
    const std::vector<writelog::WriteEntry>& Shown() const { return shown_; }

private:
    void Reload();
    void FillMeters();
    void FillTable();

    const std::string path_;
    std::filesystem::file_time_type readTime_{};
    std::uintmax_t readSize_ = static_cast<std::uintmax_t>(-1);
    std::vector<writelog::WriteEntry> entries_;
    std::vector<writelog::WriteEntry> shown_;
    QComboBox* filter_;
    QTableWidget* table_;
    QLabel* status_;
};

}  // namespace setwnd
