/*
 * Draws the polled flow over a chosen span and shows figures for it. The span box, the pause
 * button and the base class's timer all lead to Refresh, which first hands the plot its time
 * bounds and then reads them back for the figures. VisibleCsv takes the same bounds, so the plot,
 * the figures and the saved file cover one span.
 */
#include "logwnd/FlowTrendWnd.h"

#include "exlog/LogTime.h"
#include "logwnd/TrendPlot.h"
#include "params/ValueConversions.h"
#include "params/ValueText.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace logwnd {
namespace {

constexpr int64_t kMinuteUs = 60'000'000;

}  // namespace

CFlowTrendWnd::CFlowTrendWnd(const exlog::FlowTrend& trend, fw::CDialog& host, QWidget* parent)
    : CToolWindow(host, parent, "TrendWindow", QString::fromUtf8("График расхода"),
                  QSize(900, 520)),
      trend_(trend),
      plot_(new CTrendPlot(trend, this)),
      span_(new QComboBox(this)),
      pause_(new QPushButton(QString::fromUtf8("Пауза"), this)),
      save_(new QPushButton(QString::fromUtf8("Сохранить..."), this)),
      stats_(new QLabel(this)) {
    // The items keep the order of kTrendSpansMin, because SpanUs looks the chosen index up in that
    // array.
    for (const int minutes : kTrendSpansMin)
        span_->addItem(QString::number(minutes) + QString::fromUtf8(" мин"));
    // Set before the signal is connected below, so the default does not run Refresh during
    // construction.
    span_->setCurrentIndex(kDefaultSpanIndex);
    // A long figures line is cut, never widening the window.
    stats_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);

    auto* controls = new QHBoxLayout;
    controls->addWidget(new QLabel(QString::fromUtf8("Отрезок:"), this));
    controls->addWidget(span_);
    controls->addWidget(pause_);
    controls->addWidget(stats_, 1);
    controls->addWidget(save_);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(plot_, 1);
    layout->addLayout(controls);

    connect(span_, &QComboBox::currentIndexChanged, this, [this] { Refresh(); });
    connect(pause_, &QPushButton::clicked, this, [this] { SetPaused(!paused_); });
    connect(save_, &QPushButton::clicked, this,
            [this] { SaveCsv(VisibleCsv(), "flow-trend.csv"); });
}

int64_t CFlowTrendWnd::SpanUs() const {
    // With nothing selected the index is -1 and becomes 0. Index 1 gives 10 * 60,000,000 =
    // 600,000,000 µs; the factor is 64-bit because 60 minutes, 3,600,000,000 µs, would overflow a
    // 32-bit int.
    const int index =
        std::clamp(span_->currentIndex(), 0, static_cast<int>(std::size(kTrendSpansMin)) - 1);
    return kTrendSpansMin[index] * kMinuteUs;
}

void CFlowTrendWnd::SetPaused(bool paused) {
    paused_ = paused;
    // Only the end of the span is frozen: another length chosen while paused keeps this end.
    // Pausing again moves it to the present.
    if (paused) pausedAtUs_ = exlog::NowUs() + 1;
    pause_->setText(QString::fromUtf8(paused ? "Продолжить" : "Пауза"));
    Refresh();
}

void CFlowTrendWnd::Refresh() {
    // Running, the span ends now (it moves on also when polling stops);
    // paused, where it was.
    plot_->SetSpan(paused_ ? pausedAtUs_ : exlog::NowUs() + 1, SpanUs());
    stats_->setText(
        QString::fromStdString(StatsText(trend_.Stats(plot_->FromUs(), plot_->EndUs()))));
}

std::string CFlowTrendWnd::VisibleCsv() const {
    return exlog::TrendCsv(trend_.Points(plot_->FromUs(), plot_->EndUs()));
}

std::string CFlowTrendWnd::StatsText(const exlog::TrendStats& stats) {
    if (!stats.count) return "Точек нет";
    auto three = [&](double scale, int digits) {
        return params::FormatFixed(stats.minLs * scale, digits) + " / " +
               params::FormatFixed(stats.meanLs * scale, digits) + " / " +
               params::FormatFixed(stats.maxLs * scale, digits);
    };
    return "Точек: " + params::FormatInt(static_cast<long long>(stats.count)) +
           "; мин. / сред. / макс.: " + three(params::kLpsToM3h, 3) + " м³/ч (" + three(1, 3) +
           " л/с)";
}

}  // namespace logwnd
