/*
 * Lists the write journal in a table and follows the file as it changes. Refresh compares the
 * file's size and time with those last seen and calls Reload on a difference, which reads the
 * entries anew, then rebuilds the meter filter and the table. Changing the filter refills the
 * table from the entries in memory without reading the file.
 */
#include "setwnd/WriteJournalWnd.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QTableWidget>
#include <QVBoxLayout>

#include <system_error>

namespace setwnd {
namespace {

QString Q(const std::string& text) { return QString::fromStdString(text); }

// The order here must match the widths in the constructor and the fields in FillTable, which are
// matched by position alone.
const char* const kHeaders[] = {"Время",  "Пользователь", "Программа", "Линия",    "Узел",
                                "Прибор", "Адрес",        "ПО",        "Параметр", "Название",
                                "Было",   "Стало",        "Результат"};
constexpr int kColumns = static_cast<int>(std::size(kHeaders));

}  // namespace

CWriteJournalWnd::CWriteJournalWnd(std::string journalPath, fw::CDialog& host, QWidget* parent)
    : CToolWindow(host, parent, "WriteJournalWindow", QString::fromUtf8("Журнал записей"),
                  QSize(1100, 420)),
      path_(std::move(journalPath)),
      filter_(new QComboBox(this)),
      table_(new QTableWidget(this)),
      status_(new QLabel(this)) {
    table_->setColumnCount(kColumns);
    QStringList headers;
    for (const char* h : kHeaders) headers << QString::fromUtf8(h);
    table_->setHorizontalHeaderLabels(headers);
    table_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table_->setSelectionBehavior(QAbstractItemView::SelectRows);
    table_->verticalHeader()->setVisible(false);
    table_->horizontalHeader()->setStretchLastSection(true);
    const int widths[kColumns] = {150, 80, 80, 130, 110, 110, 50, 40, 60, 200, 80, 80, 200};
    for (int c = 0; c < kColumns; ++c) table_->setColumnWidth(c, widths[c]);
    // Ignoring the label's width hint keeps a long path or error text from forcing the window
    // wider.
    status_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);

    auto* top = new QHBoxLayout;
    top->addWidget(new QLabel(QString::fromUtf8("Прибор:"), this));
    top->addWidget(filter_, 1);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(table_, 1);
    layout->addWidget(status_);
    filter_->addItem(QString::fromUtf8(kAllMeters));
    // Connected after the first item is added, since that addition changes the current index and
    // would fill the table early.
    connect(filter_, &QComboBox::currentIndexChanged, this, [this] { FillTable(); });
}

// readSize_ starts at the largest value, so the first call loads even when the file is absent.
// After that a missing file counts as size 0 and isn't read again until it appears.
void CWriteJournalWnd::Refresh() {
    std::error_code ec;
    const std::uintmax_t size = std::filesystem::file_size(path_, ec);
    const std::filesystem::file_time_type time =
        ec ? std::filesystem::file_time_type{} : std::filesystem::last_write_time(path_, ec);
    // On failure file_size returns the largest value, the same as the initial readSize_; without
    // the 0 a missing file would look unchanged at the first call and nothing would load.
    const std::uintmax_t knownSize = ec ? 0 : size;
    if (knownSize == readSize_ && time == readTime_) return;
    // Size and time are those taken before reading, so a line appended during the read still shows
    // as a change next time.
    readSize_ = knownSize;
    readTime_ = time;
    Reload();
}

void CWriteJournalWnd::Reload() {
    std::string error;
    entries_ = writelog::ReadJournal(path_, error);
    FillMeters();
    FillTable();
    // Set last, because FillTable writes its count into the same label.
    if (!error.empty()) status_->setText(Q(error));
}

void CWriteJournalWnd::FillMeters() {
    // Kept by text, not index, as a meter's position may shift when the list is rebuilt.
    const QString chosen = filter_->currentText();
    QStringList meters;
    for (const writelog::WriteEntry& e : entries_)
        if (!meters.contains(Q(e.Meter()))) meters << Q(e.Meter());
    // Without the blocker, clearing and refilling would run FillTable on a half-built list; Reload
    // calls it once afterwards.
    const QSignalBlocker quiet(filter_);
    filter_->clear();
    filter_->addItem(QString::fromUtf8(kAllMeters));
    filter_->addItems(meters);
    const int again = filter_->findText(chosen);
    // A chosen meter that no longer has entries falls back to all meters.
    filter_->setCurrentIndex(again >= 0 ? again : 0);
}

void CWriteJournalWnd::FillTable() {
    // Index 0 is the all-meters item and -1 means no selection; both show everything.
    const bool all = filter_->currentIndex() <= 0;
    const std::string meter = filter_->currentText().toStdString();
    shown_.clear();
    for (const writelog::WriteEntry& e : entries_)
        if (all || e.Meter() == meter) shown_.push_back(e);
    // Shrinking the count drops surplus rows; in the rest, setItem replaces and deletes the old
    // cell items.
    table_->setRowCount(static_cast<int>(shown_.size()));
    for (int r = 0; r < static_cast<int>(shown_.size()); ++r) {
        const writelog::WriteEntry& e = shown_[static_cast<std::size_t>(r)];
        const std::string fields[kColumns] = {
            e.time,     e.user,      e.program, e.line,     e.node,     e.device, e.address,
            e.firmware, e.parameter, e.name,    e.oldValue, e.newValue, e.result};
        for (int c = 0; c < kColumns; ++c)
            table_->setItem(r, c, new QTableWidgetItem(Q(fields[c])));
    }
    table_->scrollToBottom();
    // With 10 entries, 3 of them for the chosen meter, this reads "записей 3 из 10" after the
    // path.
    status_->setText(Q(path_ + ": записей " + std::to_string(shown_.size()) + " из " +
                       std::to_string(entries_.size())));
}

}  // namespace setwnd
