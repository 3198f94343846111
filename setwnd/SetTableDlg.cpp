/*
 * Shows a set beside a meter's values in a tree and, when given a write callback, sends the ticked
 * rows to it. Fill rebuilds the whole tree from a list of differences; it runs once from the
 * constructor and again after each write, and ends in UpdateSummary, which sets the summary and
 * the write button. The result texts are kept apart from the tree, keyed by parameter, because a
 * rebuild discards its items. Write must therefore store the results before it calls Fill.
 */
#include "setwnd/SetTableDlg.h"

#include "params/ValueText.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace setwnd {
namespace {

QString Q(const std::string& text) { return QString::fromStdString(text); }

constexpr int kParamRole = Qt::UserRole + 1;

}  // namespace

// writing_ is read from the parameter before writeRows_ moves it away. This holds because members
// are initialised in the order the class declares them, so writing_ must stay declared ahead of
// writeRows_.
CSetTableDlg::CSetTableDlg(QWidget* parent, const std::string& heading,
                           const std::vector<sets::SetDifference>& rows, WriteRows writeRows,
                           AskPassword askPassword)
    : QDialog(parent),
      writing_(static_cast<bool>(writeRows)),
      writeRows_(std::move(writeRows)),
      askPassword_(std::move(askPassword)),
      table_(new QTreeWidget(this)),
      summary_(new QLabel(this)),
      close_(new QPushButton(QString::fromUtf8("Закрыть"), this)) {
    setWindowTitle(QString::fromUtf8(writing_ ? "Записать набор" : "Сравнить с набором"));
    setModal(true);
    resize(1040, 420);
    table_->setColumnCount(kSetColumnCount);
    table_->setHeaderLabels({QString::fromUtf8("Параметр"), QString::fromUtf8("В приборе"),
                             QString::fromUtf8("В наборе"), QString(),
                             QString::fromUtf8("Результат")});
    table_->setRootIsDecorated(false);
    // The user can't fold or unfold rows, so the item rows beneath 39 and 48 are seen only because
    // Fill expands the tree after each rebuild.
    table_->setItemsExpandable(false);
    table_->header()->setStretchLastSection(true);
    const int widths[kSetColumnCount] = {280, 220, 220, 24, 250};
    for (int c = 0; c < kSetColumnCount; ++c) table_->setColumnWidth(c, widths[c]);

    auto* heads = new QLabel(Q(heading), this);
    heads->setWordWrap(true);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(summary_, 1);
    // When only comparing, write_ and password_ stay null, which is why UpdateSummary tests write_
    // before using it.
    if (writing_) {
        write_ = new QPushButton(QString::fromUtf8("Записать"), this);
        password_ = new QPushButton(QString::fromUtf8("Пароль"), this);
        password_->setEnabled(false);  // offered after a refusal for lack of access
        buttons->addWidget(write_);
        buttons->addWidget(password_);
        connect(write_, &QPushButton::clicked, this, [this] { Write(); });
        connect(password_, &QPushButton::clicked, this, [this] { AskForPassword(); });
    }
    buttons->addWidget(close_);
    connect(close_, &QPushButton::clicked, this, &QDialog::reject);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(heads);
    layout->addWidget(table_, 1);
    layout->addLayout(buttons);
    // Has to come after the buttons are made: Fill ends by enabling or disabling write_ according
    // to the rows.
    Fill(rows);
}

// `rows` may be rows_ itself, as Write passes it when no new comparison came back; assigning a
// vector to itself leaves it unchanged. Item pointers obtained from Row before this call are
// dangling after it.
void CSetTableDlg::Fill(const std::vector<sets::SetDifference>& rows) {
    rows_ = rows;
    table_->clear();
    for (const sets::SetDifference& d : rows) {
        auto* item = new QTreeWidgetItem(table_);
        // The number is stored as data so that Row and Ticked find the parameter without parsing
        // the shown text.
        item->setData(kColParam, kParamRole, d.param);
        item->setText(kColParam,
                      Q(params::FormatInt(d.param) + " " + sets::SetParamLabel(d.param)));
        item->setText(kColMeter, Q(d.onMeter ? sets::ValueText(d.param, d.meter)
                                             : sets::NotOnMeterText(d.firmware)));
        item->setText(kColSet, Q(sets::ValueText(d.param, d.set)));
        item->setText(kColMark, d.differs ? QString::fromUtf8(kDiffMark) : QString());
        // A result of the last write takes precedence over the "not compared" text. On the first
        // fill results_ is empty, so only rows the meter lacks get a text here.
        if (const auto found = results_.find(d.param); found != results_.end())
            item->setText(kColResult, Q(found->second));
        else if (!d.onMeter)
            item->setText(kColResult, QString::fromUtf8(kNotComparedText));
        // Only what the table shows as differing is offered, ticked.
        if (writing_) {
            // Qt makes new tree items checkable by default, so the flag must be cleared on rows
            // that don't differ; Ticked and SetTicked go by it. After a write, each row that still
            // differs comes back ticked, whatever the user had chosen.
            item->setFlags(d.differs ? (item->flags() | Qt::ItemIsUserCheckable)
                                     : (item->flags() & ~Qt::ItemIsUserCheckable));
            if (d.differs) item->setCheckState(kColParam, Qt::Checked);
        }
        if (!d.onMeter) continue;  // the meter has no value to set beside the set's
        const std::vector<sets::ValueItem> meter = sets::ValueItems(d.param, d.meter);
        const std::vector<sets::ValueItem> set = sets::ValueItems(d.param, d.set);
        // ValueItems is empty for parameters other than 39 and 48, so those rows get no children.
        // Children carry no parameter number and aren't top-level items, so Row and Ticked never
        // meet them.
        for (std::size_t i = 0; i < meter.size() && i < set.size(); ++i) {
            auto* child = new QTreeWidgetItem(item);
            child->setText(kColParam, Q("    " + meter[i].name));
            child->setText(kColMeter, Q(meter[i].state));
            child->setText(kColSet, Q(set[i].state));
            child->setText(kColMark, meter[i].state != set[i].state ? QString::fromUtf8(kDiffMark)
                                                                    : QString());
            child->setFlags(child->flags() & ~Qt::ItemIsUserCheckable);
        }
    }
    table_->expandAll();
    UpdateSummary();
}

// Rows the meter lacks are left out of the total. With 7 rows, 6 of them missing and 1 differing,
// the text says 1 of 1 differs and a second line gives the 6.
void CSetTableDlg::UpdateSummary() {
    int differing = 0;
    for (const sets::SetDifference& d : rows_) differing += d.differs;
    const int missing = sets::NotOnMeterCount(rows_);
    const int compared = static_cast<int>(rows_.size()) - missing;
    std::string text = differing == 0 ? "Прибор совпадает с набором."
                                      : "Отличается параметров: " + params::FormatInt(differing) +
                                            " из " + params::FormatInt(compared);
    if (missing > 0)
        text += "\nНет в этом приборе параметров: " + params::FormatInt(missing) +
                " (не сравниваются и не записываются)";
    summary_->setText(Q(text));
    // Depends on differences, not on ticks: with all rows unticked the button stays enabled and
    // Write simply returns. This also turns the button on again after Write has disabled it.
    if (write_) write_->setEnabled(differing > 0);
}

QTreeWidgetItem* CSetTableDlg::Row(uint16_t param) const {
    for (int i = 0; i < table_->topLevelItemCount(); ++i) {
        QTreeWidgetItem* item = table_->topLevelItem(i);
        if (item->data(kColParam, kParamRole).toInt() == param) return item;
    }
    return nullptr;
}

// Empty both when the set has no such row and when the row has no result yet.
std::string CSetTableDlg::ResultOf(uint16_t param) const {
    const QTreeWidgetItem* item = Row(param);
    return item ? item->text(kColResult).toStdString() : std::string();
}

std::vector<uint16_t> CSetTableDlg::Ticked() const {
    std::vector<uint16_t> ticked;
    for (int i = 0; i < table_->topLevelItemCount(); ++i) {
        const QTreeWidgetItem* item = table_->topLevelItem(i);
        // In a comparing table the flag keeps its default, but no check state was set, so it reads
        // as unchecked and the row isn't listed.
        if ((item->flags() & Qt::ItemIsUserCheckable) && item->checkState(kColParam) == Qt::Checked)
            ticked.push_back(static_cast<uint16_t>(item->data(kColParam, kParamRole).toInt()));
    }
    return ticked;
}

void CSetTableDlg::SetTicked(uint16_t param, bool ticked) {
    if (QTreeWidgetItem* item = Row(param); item && (item->flags() & Qt::ItemIsUserCheckable))
        item->setCheckState(kColParam, ticked ? Qt::Checked : Qt::Unchecked);
}

void CSetTableDlg::Write() {
    // Past this check writing_ is true as well, so write_ and password_ exist.
    if (!writeRows_) return;
    const std::vector<uint16_t> ticked = Ticked();
    if (ticked.empty()) return;
    // Should the callback let events through, a second click can't start another write or close
    // the window by the button.
    write_->setEnabled(false);
    close_->setEnabled(false);
    const WriteOutcome outcome = writeRows_(ticked);
    close_->setEnabled(true);
    // Only the latest write's results are shown; rows not written this time lose their earlier
    // text.
    results_.clear();
    for (const sets::RowResult& r : outcome.applied.rows) {
        std::string text = sets::RowStateText(r.state);
        // A refusal reads "state: reason", any other state with a detail "state (detail)".
        if (r.state == sets::RowState::Refused && !r.detail.empty())
            text += ": " + r.detail;
        else if (!r.detail.empty())
            text += " (" + r.detail + ")";
        results_[r.param] = text;
    }
    // With no new comparison the old rows are drawn again, now with the results beside them.
    Fill(outcome.rows.empty() ? rows_ : outcome.rows);
    password_->setEnabled(outcome.applied.accessRefused && static_cast<bool>(askPassword_));
}

// If no password was sent the button stays as it was, so the user can try again; once one is sent,
// only another write refused for access enables it.
void CSetTableDlg::AskForPassword() {
    if (askPassword_ && askPassword_()) password_->setEnabled(false);
}

}  // namespace setwnd
