// "Журнал обмена": every exchange of the engine, newest at the bottom and
// followed unless the user scrolled up; the filter "только ошибки", the
// statistics line, "Очистить" and "Сохранить..." (CSV).
#pragma once

#include "exlog/ExchangeLog.h"
#include "logwnd/LogTableModel.h"
#include "logwnd/ToolWindow.h"

#include <array>

class QCheckBox;
class QLabel;
class QPushButton;
class QTableView;

namespace logwnd {

class CExchangeLogWnd : public CToolWindow {
public:
    CExchangeLogWnd(exlog::ExchangeLog& log, fw::CDialog& host, QWidget* parent);
    ~CExchangeLogWnd() override;

    void Refresh() override;
    // The rows shown, as CSV (the header and a line per row).
    std::string ShownCsv() const;
    // The statistics line for the figures at the time nowUs.
    static std::string StatsText(const exlog::LogStats& stats, int64_t nowUs);

    // For tests and screenshots.
    QTableView* Table() const { return table_; }
    QCheckBox* ErrorsOnlyBox() const { return errorsOnly_; }
    QLabel* StatsLabel() const { return stats_; }
    QPushButton* ClearButton() const { return clear_; }
    QPushButton* SaveButton() const { return save_; }
    const CLogTableModel& Model() const { return model_; }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void FitColumns();

    exlog::ExchangeLog& log_;
    CLogTableModel model_;
    QTableView* table_;
    QCheckBox* errorsOnly_;
    QLabel* stats_;
    QPushButton* clear_;
    QPushButton* save_;
    bool following_ = true;                       // the view keeps the newest row in sight
    std::array<int, kColumnCount> widest_{};      // the widest content each column showed
    std::array<bool, kColumnCount> userWidth_{};  // widths the user set
    bool fitting_ = false;                        // the widths being set are ours
};

}  // namespace logwnd
