// The painted trend: the flow in m³/h (left axis) and l/s (right axis) over
// the converter code's band, against time. The points are thinned to one
// column per pixel (the extremes of each), so a repaint costs the same at
// any polling rate.
#pragma once

#include "exlog/FlowTrend.h"

#include <QWidget>

#include <cstdint>

namespace logwnd {

class CTrendPlot : public QWidget {
public:
    CTrendPlot(const exlog::FlowTrend& trend, QWidget* parent);

    // The visible span [endUs - spanUs, endUs).
    void SetSpan(int64_t endUs, int64_t spanUs);
    int64_t FromUs() const { return endUs_ - spanUs_; }
    int64_t EndUs() const { return endUs_; }
    // The plot area's width in pixels: the number of columns drawn.
    int PlotWidth() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    struct Band;
    void PaintBand(QPainter& painter, const Band& band,
                   const std::vector<exlog::TrendColumn>& columns) const;
    void PaintTimeAxis(QPainter& painter, const QRect& area) const;

    const exlog::FlowTrend& trend_;
    int64_t endUs_ = 0;
    int64_t spanUs_ = 600'000'000;
};

}  // namespace logwnd
