/*
 * Presents a numbered ring of log rows to a Qt view. Refresh compares the ring's bounds with
 * first_ and end_ and announces which rows left the front and which arrived at the end. Between
 * those calls NumberAt turns a table row into a ring number, and data fetches that row through a
 * small cache. failed_ is kept current in both modes, so switching the filter needs no new scan of
 * the ring.
 */
#include "logwnd/LogTableModel.h"

#include "exlog/LogTime.h"
#include "params/ValueText.h"

#include <QBrush>
#include <QColor>

namespace logwnd {
namespace {

constexpr std::size_t kCacheRows = 512;

// In the order of LogColumn, since headerData indexes this array by column.
const char* const kHeaders[kColumnCount] = {
    "Время",    "Линия",    "Адрес",
    "Операция", "Параметр", "Имя",
    "Запрос",   "Ответ",    "Значение или ошибка",
    "мс",       "Попытки",
};

QString Utf8(const std::string& text) { return QString::fromStdString(text); }

}  // namespace

CLogTableModel::CLogTableModel(const exlog::LogRing& ring, QObject* parent)
    : QAbstractTableModel(parent), ring_(ring) {}

int CLogTableModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(ShownCount());
}

int CLogTableModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : kColumnCount;
}

std::size_t CLogTableModel::ShownCount() const {
    return errorsOnly_ ? failed_.size() : static_cast<std::size_t>(end_ - first_);
}

uint64_t CLogTableModel::NumberAt(int row) const {
    // Held numbers are consecutive: with first_ at 100, row 3 is number 103. With only errors
    // shown it is the fourth entry of failed_. The row must be below ShownCount().
    return errorsOnly_ ? failed_[static_cast<std::size_t>(row)]
                       : first_ + static_cast<uint64_t>(row);
}

std::vector<uint64_t> CLogTableModel::ShownNumbers() const {
    std::vector<uint64_t> numbers;
    for (int row = 0; row < static_cast<int>(ShownCount()); ++row) numbers.push_back(NumberAt(row));
    return numbers;
}

// The pointer leads into cache_ and is good only until the cache is next cleared, which a miss
// does once 512 rows are held. Null means the ring no longer has the row.
const exlog::LogRow* CLogTableModel::Fetch(uint64_t number) const {
    if (auto found = cache_.find(number); found != cache_.end()) return &found->second;
    std::optional<exlog::LogRow> row = ring_.Row(number);
    if (!row) return nullptr;
    if (cache_.size() >= kCacheRows) cache_.clear();
    return &cache_.emplace(number, std::move(*row)).first->second;
}

QString CLogTableModel::CellText(const exlog::LogRow& row, int column) {
    const bool exchange = row.kind == exlog::RowKind::Exchange;
    switch (column) {
        case kColTime:
            return Utf8(exlog::ClockText(row.timeUs));
        case kColLine:
            return Utf8(row.line);
        case kColAddress:
            return exchange ? QString::number(row.address) : QString();
        case kColOperation:
            return QString::fromUtf8(exlog::OperationText(row.operation));
        case kColParameter:
            return exchange ? QString::number(row.parameter) : QString();
        case kColName:
            return Utf8(exlog::ParameterName(row));
        case kColRequest:
            return Utf8(exlog::HexText(row.request));
        case kColAnswer:
            return Utf8(exlog::HexText(row.answer));
        case kColValue:
            return Utf8(row.failed || !exchange || row.value.empty() ? row.result : row.value);
        case kColRtt:
            return exchange ? Utf8(params::FormatFixed(row.rttMs, 1)) : QString();
        case kColTries:
            return exchange ? QString::number(row.tries) : QString();
        default:
            return {};
    }
}

QVariant CLogTableModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= static_cast<int>(ShownCount())) return {};
    // Other roles are turned away before Fetch, so a view asking for a font or an alignment does
    // not unpack a row.
    if (role != Qt::DisplayRole && role != Qt::ForegroundRole) return {};
    const exlog::LogRow* row = Fetch(NumberAt(index.row()));
    if (!row) return {};
    if (role == Qt::ForegroundRole) {
        if (row->failed) return QBrush(QColor(0xB0, 0, 0));
        if (row->kind == exlog::RowKind::Event) return QBrush(QColor(0, 0, 0x90));
        return {};
    }
    return CellText(*row, index.column());
}

QVariant CLogTableModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (role != Qt::DisplayRole || orientation != Qt::Horizontal || section < 0 ||
        section >= kColumnCount)
        return {};
    return QString::fromUtf8(kHeaders[section]);
}

void CLogTableModel::SetErrorsOnly(bool errorsOnly) {
    if (errorsOnly == errorsOnly_) return;
    beginResetModel();
    errorsOnly_ = errorsOnly;
    endResetModel();
}

void CLogTableModel::Refresh() {
    const uint64_t first = ring_.First();
    const uint64_t end = ring_.End();
    if (first == first_ && end == end_) return;

    // What leaves the front (rows the ring dropped, or all after a clear).
    std::size_t goneFailed = 0;
    while (goneFailed < failed_.size() && failed_[goneFailed] < first) ++goneFailed;
    // Example: 100 up to 200 taken in, the ring now at 130 up to 230: 30 rows are gone and 30 are
    // added from 200. With the ring at 250 up to 300, min stops at 200, so all 100 are gone and 50
    // are added from 250. The unsigned difference needs first to be no lower than first_.
    const std::size_t goneShown =
        errorsOnly_ ? goneFailed : static_cast<std::size_t>(std::min(first, end_) - first_);
    // What arrives at the end.
    const uint64_t scanFrom = std::max(first, end_);
    const std::vector<uint64_t> newFailed = ring_.FailedNumbers(scanFrom, end);
    const std::size_t added =
        errorsOnly_ ? newFailed.size() : static_cast<std::size_t>(end - scanFrom);

    const std::size_t shown = ShownCount();
    // Nothing shown survives, so there is no scroll position or selection worth keeping. An empty
    // table takes the insertion path below instead.
    if (goneShown >= shown && shown > 0) {
        beginResetModel();
        failed_.erase(failed_.begin(), failed_.begin() + static_cast<std::ptrdiff_t>(goneFailed));
        failed_.insert(failed_.end(), newFailed.begin(), newFailed.end());
        first_ = first;
        end_ = end;
        cache_.clear();
        endResetModel();
        return;
    }
    // Qt wants the begin call before the row count changes and the end call after it. The last
    // index is inclusive: 30 rows gone are 0 to 29.
    if (goneShown > 0) beginRemoveRows({}, 0, static_cast<int>(goneShown) - 1);
    failed_.erase(failed_.begin(), failed_.begin() + static_cast<std::ptrdiff_t>(goneFailed));
    // Capped at end_, so that end_ - first_ cannot wrap around before the new end is taken in.
    first_ = std::min(first, end_);
    if (goneShown > 0) endRemoveRows();
    // Counted after the removal: with 30 of 100 rows gone, 30 new ones go in at 70 to 99.
    const int at = static_cast<int>(ShownCount());
    if (added > 0) beginInsertRows({}, at, at + static_cast<int>(added) - 1);
    failed_.insert(failed_.end(), newFailed.begin(), newFailed.end());
    first_ = first;
    end_ = end;
    if (added > 0) endInsertRows();
}

}  // namespace logwnd
