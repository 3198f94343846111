// "График расхода": the polled flow and converter code against time over the
// last 1, 10 or 60 minutes, paused and resumed, the minimum, mean and maximum
// of the visible span, and "Сохранить..." (CSV of the visible points).
#pragma once

#include "exlog/FlowTrend.h"
#include "logwnd/ToolWindow.h"

class QComboBox;
class QLabel;
class QPushButton;

namespace logwnd {

class CTrendPlot;

inline constexpr int kTrendSpansMin[] = {1, 10, 60};
inline constexpr int kDefaultSpanIndex = 1;

class CFlowTrendWnd : public CToolWindow {
public:
    CFlowTrendWnd(const exlog::FlowTrend& trend, fw::CDialog& host, QWidget* parent);

    void Refresh() override;
    void SetPaused(bool paused);
    bool Paused() const { return paused_; }
    // The points in sight, as CSV.
    std::string VisibleCsv() const;
    static std::string StatsText(const exlog::TrendStats& stats);

    // For tests and screenshots.
    QComboBox* SpanBox() const { return span_; }
    QPushButton* PauseButton() const { return pause_; }
    QPushButton* SaveButton() const { return save_; }
    QLabel* StatsLabel() const { return stats_; }
    CTrendPlot* Plot() const { return plot_; }

private:
    int64_t SpanUs() const;

    const exlog::FlowTrend& trend_;
    CTrendPlot* plot_;
    QComboBox* span_;
    QPushButton* pause_;
    QPushButton* save_;
    QLabel* stats_;
    bool paused_ = false;
    int64_t pausedAtUs_ = 0;
};

}  // namespace logwnd
