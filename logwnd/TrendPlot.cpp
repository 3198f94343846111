/*
 * Paints two bands over one time axis, the flow above and the converter code below. SetSpan stores
 * the time bounds and requests a repaint; paintEvent then asks the trend for one summary column
 * per pixel of plot width. Those columns first give each band its value range and are then drawn
 * by PaintBand, so the ranges must be set before any band is painted. The time axis comes last,
 * under the lower band.
 */
#include "logwnd/TrendPlot.h"

#include "exlog/LogTime.h"
#include "params/ValueConversions.h"
#include "params/ValueText.h"

#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>

namespace logwnd {
namespace {

constexpr int kLeftMargin = 70;
constexpr int kRightMargin = 70;
constexpr int kTopMargin = 12;
constexpr int kBottomMargin = 24;
constexpr int kBandGap = 18;
// Intervals, not lines: the loops run from 0 to kTicks inclusive and draw five marks.
constexpr int kTicks = 4;

const QColor kFlowColour(0, 90, 200);
const QColor kCodeColour(200, 90, 0);
const QColor kGridColour(225, 225, 225);

}  // namespace

// One band of the plot: its area, its value range and how its axes read.
struct CTrendPlot::Band {
    QRect area;
    double low = 0, high = 1;
    bool flow = true;  // flow: m³/h left, l/s right; else the code, left only

    // Screen y grows downwards, so the value's share of the height is taken off the bottom. With a
    // range of 0 to 10, a height of 100 and the bottom at 111, the value 5 lands at 61. high must
    // differ from low, which widen in paintEvent ensures.
    int Y(double value) const {
        return area.bottom() -
               static_cast<int>(std::lround((value - low) / (high - low) * area.height()));
    }
};

CTrendPlot::CTrendPlot(const exlog::FlowTrend& trend, QWidget* parent)
    : QWidget(parent), trend_(trend) {
    setMinimumSize(400, 240);
    // paintEvent fills the whole widget white itself.
    setAutoFillBackground(false);
}

void CTrendPlot::SetSpan(int64_t endUs, int64_t spanUs) {
    endUs_ = endUs;
    // A zero or negative length becomes 1 µs.
    spanUs_ = std::max<int64_t>(spanUs, 1);
    update();
}

// Both the width in pixels and the number of columns requested, hence at least 1 even when the
// margins take up everything. A width of 900 gives 760.
int CTrendPlot::PlotWidth() const { return std::max(1, width() - kLeftMargin - kRightMargin); }

void CTrendPlot::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), Qt::white);
    const int plotHeight = height() - kTopMargin - kBottomMargin - kBandGap;
    // For a height of 400, 346 pixels remain: 230 for the flow and 116 for the code. The code band
    // takes the difference, so the rounding loses no pixel.
    const int flowHeight = plotHeight * 2 / 3;
    Band flow{QRect(kLeftMargin, kTopMargin, PlotWidth(), flowHeight)};
    Band code{
        QRect(kLeftMargin, flow.area.bottom() + kBandGap, PlotWidth(), plotHeight - flowHeight)};
    code.flow = false;

    const std::vector<exlog::TrendColumn> columns = trend_.Columns(FromUs(), endUs_, PlotWidth());
    // Each band's range: the extremes in sight, a little widened.
    bool any = false;
    double flowLow = 0, flowHigh = 0, codeLow = 0, codeHigh = 0;
    for (const exlog::TrendColumn& c : columns) {
        if (c.empty) continue;
        const double low = params::FlowToDisplay(c.minLs), high = params::FlowToDisplay(c.maxLs);
        // The first column with points sets the extremes outright; otherwise the initial zeros
        // would stretch the range down or up to 0.
        flowLow = any ? std::min(flowLow, low) : low;
        flowHigh = any ? std::max(flowHigh, high) : high;
        codeLow = any ? std::min<double>(codeLow, c.minCode) : c.minCode;
        codeHigh = any ? std::max<double>(codeHigh, c.maxCode) : c.maxCode;
        any = true;
    }
    auto widen = [](Band& band, double low, double high) {
        // The padding keeps the range from being empty. 5.0 to 5.2 becomes 4.99 to 5.21; a
        // constant 40 becomes 38 to 42; and 0, also the case without data, becomes -1 to 1, so the
        // axes can still be drawn.
        const double pad = high > low ? (high - low) * 0.05 : std::max(1.0, std::fabs(low) * 0.05);
        band.low = low - pad;
        band.high = high + pad;
    };
    widen(flow, flowLow, flowHigh);
    widen(code, codeLow, codeHigh);

    PaintBand(painter, flow, columns);
    PaintBand(painter, code, columns);
    PaintTimeAxis(painter, code.area);
    if (!any) {
        painter.setPen(Qt::darkGray);
        painter.drawText(flow.area, Qt::AlignCenter,
                         QString::fromUtf8("Нет данных: опрос текущих значений не идёт"));
    }
}

void CTrendPlot::PaintBand(QPainter& painter, const Band& band,
                           const std::vector<exlog::TrendColumn>& columns) const {
    const QFontMetrics metrics(font());
    for (int t = 0; t <= kTicks; ++t) {
        const double value = band.low + (band.high - band.low) * t / kTicks;
        const int y = band.Y(value);
        painter.setPen(kGridColour);
        painter.drawLine(band.area.left(), y, band.area.right(), y);
        painter.setPen(band.flow ? kFlowColour : kCodeColour);
        const QString left = QString::fromStdString(
            band.flow ? params::FormatFixed(value, 3) : params::FormatInt(std::llround(value)));
        painter.drawText(QRect(0, y - metrics.height() / 2, kLeftMargin - 6, metrics.height()),
                         Qt::AlignRight | Qt::AlignVCenter, left);
        if (band.flow) {
            const QString right =
                QString::fromStdString(params::FormatFixed(value / params::kLpsToM3h, 3));
            painter.drawText(QRect(band.area.right() + 6, y - metrics.height() / 2,
                                   kRightMargin - 6, metrics.height()),
                             Qt::AlignLeft | Qt::AlignVCenter, right);
        }
    }
    painter.setPen(Qt::black);
    painter.drawRect(band.area);
    painter.drawText(band.area.adjusted(4, 2, -4, 0), Qt::AlignLeft | Qt::AlignTop,
                     QString::fromUtf8(band.flow ? "Расход, м³/ч (справа л/с)" : "Код АЦП"));

    // One vertical stroke per column from its lowest to its highest point,
    // joined to the next column that has points.
    painter.setPen(QPen(band.flow ? kFlowColour : kCodeColour, 1));
    // -1 means that no column has been drawn yet; real positions start at the left margin and are
    // never negative.
    int lastX = -1, lastY = 0;
    for (std::size_t i = 0; i < columns.size(); ++i) {
        const exlog::TrendColumn& c = columns[i];
        if (c.empty) continue;
        const double low = band.flow ? params::FlowToDisplay(c.minLs) : c.minCode;
        const double high = band.flow ? params::FlowToDisplay(c.maxLs) : c.maxCode;
        const int x = band.area.left() + static_cast<int>(i);
        const int yLow = band.Y(low), yHigh = band.Y(high);
        // Joins the middles of the strokes: one from y 120 to y 100 is met at 110. Empty columns
        // leave lastX alone, so a gap in the data is bridged by a straight line.
        if (lastX >= 0) painter.drawLine(lastX, lastY, x, (yLow + yHigh) / 2);
        painter.drawLine(x, yLow, x, yHigh);
        lastX = x;
        lastY = (yLow + yHigh) / 2;
    }
}

void CTrendPlot::PaintTimeAxis(QPainter& painter, const QRect& area) const {
    painter.setPen(Qt::black);
    const QFontMetrics metrics(font());
    for (int t = 0; t <= kTicks; ++t) {
        const int64_t time = FromUs() + (endUs_ - FromUs()) * t / kTicks;
        // With the area at 70 and 760 wide, the marks fall at 70, 260, 450, 640 and 830; for a
        // 10-minute span they are 2.5 minutes apart.
        const int x = area.left() + area.width() * t / kTicks;
        const QString text = QString::fromStdString(exlog::ClockText(time).substr(0, 8));
        const int w = metrics.horizontalAdvance(text);
        // Each label is centred on its mark but pushed inside the widget at the edges. The clamp
        // needs the text to be no wider than the widget. The ascent is added because drawText
        // takes the baseline.
        painter.drawText(std::clamp(x - w / 2, 0, width() - w),
                         area.bottom() + metrics.ascent() + 4, text);
    }
}

}  // namespace logwnd
