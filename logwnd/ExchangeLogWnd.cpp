#include "logwnd/ExchangeLogWnd.h"

#include "exlog/LogCsv.h"
#include "exlog/LogTime.h"
#include "params/ValueText.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QResizeEvent>
#include <QScrollBar>
#include <QTableView>
#include <QVBoxLayout>

#include <algorithm>

namespace logwnd {

CExchangeLogWnd::CExchangeLogWnd(exlog::ExchangeLog& log, fw::CDialog& host, QWidget* parent)
    : CToolWindow(host, parent, "LogWindow", QString::fromUtf8("Журнал обмена"), QSize(1000, 480)),
      log_(log),
      model_(log.Rows(), this),
      table_(new QTableView(this)),
      errorsOnly_(new QCheckBox(QString::fromUtf8("только ошибки"), this)),
      stats_(new QLabel(this)),
      clear_(new QPushButton(QString::fromUtf8("Очистить"), this)),
      save_(new QPushButton(QString::fromUtf8("Сохранить..."), this)) {
    table_->setModel(&model_);
    table_->setSelectionBehavior(QAbstractItemView::SelectRows);
    table_->setWordWrap(false);
    table_->verticalHeader()->setVisible(false);
    table_->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    table_->verticalHeader()->setDefaultSectionSize(table_->fontMetrics().height() + 4);
    table_->horizontalHeader()->setStretchLastSection(false);
    // Widths are taken from the rows in sight only: the ring holds 100 000.
    table_->horizontalHeader()->setResizeContentsPrecision(0);
    // A column the user widened or narrowed keeps the width given.
    connect(table_->horizontalHeader(), &QHeaderView::sectionResized, this,
            [this](int column, int, int) {
                if (!fitting_ && column >= 0 && column < kColumnCount) userWidth_[column] = true;
            });

    // A long statistics line is cut, never widening the window.
    stats_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    // The newest row stays in sight unless the user scrolled up to read:
    // the view follows while the scroll bar is at its end, and a range grown
    // by new rows moves it to the new end.
    QScrollBar* bar = table_->verticalScrollBar();
    connect(bar, &QScrollBar::valueChanged, this, [this, bar](int value) {
        following_ = value >= bar->maximum();
        FitColumns();  // other rows in sight
    });
    connect(bar, &QScrollBar::rangeChanged, this, [this, bar](int, int maximum) {
        if (following_) bar->setValue(maximum);
    });

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(errorsOnly_);
    buttons->addWidget(stats_, 1);
    buttons->addWidget(clear_);
    buttons->addWidget(save_);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(table_, 1);
    layout->addLayout(buttons);

    connect(errorsOnly_, &QCheckBox::toggled, this, [this](bool on) {
        following_ = true;
        model_.SetErrorsOnly(on);
        table_->scrollToBottom();
        FitColumns();
    });
    connect(clear_, &QPushButton::clicked, this, [this] {
        log_.Rows().Clear();
        widest_.fill(0);
        Refresh();
    });
    connect(save_, &QPushButton::clicked, this,
            [this] { SaveCsv(ShownCsv(), "exchange-log.csv"); });
}

CExchangeLogWnd::~CExchangeLogWnd() {
    // The base's destructor closes the window, and the hidden table then
    // changes its scroll range: the follow-the-newest slots must not run on
    // a half-destroyed window.
    QObject::disconnect(table_->verticalScrollBar(), nullptr, this, nullptr);
}

void CExchangeLogWnd::Refresh() {
    model_.Refresh();
    stats_->setText(QString::fromStdString(StatsText(log_.Rows().Stats(), exlog::NowUs())));
    FitColumns();
}

// Each column is as wide as the widest text it has shown (its header, the
// rows in sight), so the columns do not jump as rows scroll by; the window's
// width left over goes to the value or error, the longest text.
void CExchangeLogWnd::FitColumns() {
    if (!table_->isVisible()) return;  // hidden, the hint would read every row
    QHeaderView* header = table_->horizontalHeader();
    // The table's own hint looks at the rows in sight (public in the base).
    const QAbstractItemView* view = table_;
    std::array<int, kColumnCount> widths{};
    int total = 0;
    for (int c = 0; c < kColumnCount; ++c) {
        if (userWidth_[c]) {
            widths[c] = header->sectionSize(c);
        } else {
            widest_[c] =
                std::max({widest_[c], header->sectionSizeHint(c), view->sizeHintForColumn(c)});
            widths[c] = widest_[c];
        }
        total += widths[c];
    }
    const int spare = table_->viewport()->width() - total;
    if (spare > 0 && !userWidth_[kColValue]) widths[kColValue] += spare;
    fitting_ = true;
    for (int c = 0; c < kColumnCount; ++c)
        if (!userWidth_[c] && header->sectionSize(c) != widths[c])
            table_->setColumnWidth(c, widths[c]);
    fitting_ = false;
}

void CExchangeLogWnd::resizeEvent(QResizeEvent* event) {
    CToolWindow::resizeEvent(event);
    FitColumns();
}

std::string CExchangeLogWnd::ShownCsv() const {
    std::string text = exlog::LogCsvHeaderLine();
    for (const uint64_t number : model_.ShownNumbers())
        if (const std::optional<exlog::LogRow> row = log_.Rows().Row(number))
            text += exlog::LogCsvLine(*row);
    return text;
}

std::string CExchangeLogWnd::StatsText(const exlog::LogStats& stats, int64_t nowUs) {
    using params::FormatFixed;
    using params::FormatInt;
    return "Запросов: " + FormatInt(static_cast<long long>(stats.requests)) +
           ", ошибок: " + FormatInt(static_cast<long long>(stats.failures)) +
           ", время ответа: среднее " + FormatFixed(stats.MeanRttMs(), 1) + " мс, наибольшее " +
           FormatFixed(stats.rttMaxMs, 1) +
           " мс, запросов в секунду: " + FormatFixed(stats.RequestsPerSecond(nowUs), 1);
}

}  // namespace logwnd
