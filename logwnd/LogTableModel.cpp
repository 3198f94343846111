/*
 * Shows the exchange log's ring as a table that holds row numbers and reads the rows themselves on
 * demand. With all rows shown, the view is the list of older kept numbers followed by the unbroken
 * run from first_ up to but not including end_; with the filter on, it is the list of failed
 * numbers. A cell request goes from table row to number, then through a small cache to the ring,
 * and only then becomes text. Refresh takes the ring's bounds once and turns the difference from
 * the last ones into row removals and insertions, so until the next call the view keeps the same
 * set of rows.
 */
#include "logwnd/LogTableModel.h"

#include "exlog/LogTime.h"
#include "params/ValueText.h"

#include <QBrush>
#include <QColor>

#include <algorithm>

namespace logwnd {
namespace {

constexpr std::size_t kCacheRows = 512;

// Indexed by column number, so the order must follow the kCol constants.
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

// With older_ holding 3 and 7, first_ 10 and end_ 15, there are 2 + 5 = 7 rows.
std::size_t CLogTableModel::ShownCount() const {
    return errorsOnly_ ? failed_.size() : older_.size() + static_cast<std::size_t>(end_ - first_);
}

// Expects a row below ShownCount(). In the same example row 1 is number 7, row 2 is 10 and row 6
// is 14.
uint64_t CLogTableModel::NumberAt(int row) const {
    const auto at = static_cast<std::size_t>(row);
    if (errorsOnly_) return failed_[at];
    return at < older_.size() ? older_[at] : first_ + (at - older_.size());
}

std::vector<uint64_t> CLogTableModel::ShownNumbers() const {
    std::vector<uint64_t> numbers;
    for (int row = 0; row < static_cast<int>(ShownCount()); ++row) numbers.push_back(NumberAt(row));
    return numbers;
}

// Returns nullptr when the ring no longer has the row. The pointer is into the cache, which is
// emptied whole once it is full, so use it before the next Fetch.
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
            // Failed rows, events and exchanges without a value show the result text instead.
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
    // Other roles leave here, before the ring is asked for a row.
    if (role != Qt::DisplayRole && role != Qt::ForegroundRole) return {};
    const exlog::LogRow* row = Fetch(NumberAt(index.row()));
    if (!row) return {};
    if (role == Qt::ForegroundRole) {
        // Tested before the kind, so a failed event gets the failure colour.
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

// Both number lists are kept current whichever is shown, so switching the filter needs no reading
// of the ring.
void CLogTableModel::SetErrorsOnly(bool errorsOnly) {
    if (errorsOnly == errorsOnly_) return;
    beginResetModel();
    errorsOnly_ = errorsOnly;
    endResetModel();
}

// Qt wants the begin call before the data changes and the end call after it, with an inclusive
// range: at 2 and count 3 give rows 2 to 4. When the affected list is not on show, the change
// still runs, but silently. With a count of 0 the change does not run at all.
void CLogTableModel::Change(bool shown, ChangeKind kind, std::size_t at, std::size_t count,
                            const std::function<void()>& change) {
    if (count == 0) return;
    const int first = static_cast<int>(at);
    const int last = static_cast<int>(at + count) - 1;
    if (shown && kind == ChangeKind::Remove) beginRemoveRows({}, first, last);
    if (shown && kind == ChangeKind::Insert) beginInsertRows({}, first, last);
    change();
    if (shown && kind == ChangeKind::Remove) endRemoveRows();
    if (shown && kind == ChangeKind::Insert) endInsertRows();
}

void CLogTableModel::Reset(const exlog::LogRing::Bounds& bounds) {
    beginResetModel();
    const std::vector<uint64_t> older = ring_.KeptNumbers(0, bounds.first);
    const std::vector<uint64_t> failed = ring_.FailedNumbers(0, bounds.end);
    older_.assign(older.begin(), older.end());
    failed_.assign(failed.begin(), failed.end());
    first_ = bounds.first;
    end_ = bounds.end;
    cache_.clear();
    endResetModel();
}

void CLogTableModel::Refresh() {
    const exlog::LogRing::Bounds now = ring_.HeldBounds();
    const uint64_t keptFrom = now.oldestKept;
    // Counts from the front and stops at the first number still kept, which relies on ascending
    // order.
    auto below = [keptFrom](const std::deque<uint64_t>& numbers) {
        std::size_t count = 0;
        while (count < numbers.size() && numbers[count] < keptFrom) ++count;
        return count;
    };
    const std::size_t goneFailed = below(failed_);
    const std::size_t goneOlder = below(older_);
    if (now.first == first_ && now.end == end_ && goneFailed == 0 && goneOlder == 0) return;

    // Of the main part's rows that leave it, the kept ones stay where they
    // are as older rows; the others go, a run between two kept rows at a time.
    const uint64_t leftEnd = std::min(now.first, end_);
    std::vector<uint64_t> staying;
    for (const uint64_t number : ring_.KeptNumbers(first_, leftEnd))
        if (number >= keptFrom) staying.push_back(number);
    constexpr std::size_t kMostRuns = 64;
    // Each staying row can cost a separate removal, so from 64 on the model is rebuilt in one
    // reset. This comes before any member is changed.
    if (staying.size() >= kMostRuns) return Reset(now);

    const bool all = !errorsOnly_;
    // The failed rows: those the kept ring dropped go from the front, the
    // new ones come at the end.
    Change(errorsOnly_, ChangeKind::Remove, 0, goneFailed, [&] {
        failed_.erase(failed_.begin(), failed_.begin() + static_cast<std::ptrdiff_t>(goneFailed));
    });
    // Read while end_ still marks the last refresh, so only failures since then are added.
    const std::vector<uint64_t> newFailed = ring_.FailedNumbers(end_, now.end);
    Change(errorsOnly_, ChangeKind::Insert, failed_.size(), newFailed.size(),
           [&] { failed_.insert(failed_.end(), newFailed.begin(), newFailed.end()); });

    // All rows: the older rows the kept ring dropped go from the front.
    Change(all, ChangeKind::Remove, 0, goneOlder, [&] {
        older_.erase(older_.begin(), older_.begin() + static_cast<std::ptrdiff_t>(goneOlder));
    });
    auto removeRunTo = [&](uint64_t runEnd) {
        Change(all, ChangeKind::Remove, older_.size(), static_cast<std::size_t>(runEnd - first_),
               [&] { first_ = runEnd; });
    };
    // With one older row, first_ 10, leftEnd 15 and 12 staying: 10 and 11 are removed at row 1, 12
    // passes to older_ and stays at row 1, and the call after the loop removes 13 and 14 at row 2.
    for (const uint64_t kept : staying) {
        removeRunTo(kept);
        older_.push_back(kept);  // the same place in the view
        first_ = kept + 1;
    }
    removeRunTo(leftEnd);

    // New rows at the end: kept ones the view never had before the main
    // part (when the ring moved past all it had), then the main part's new rows.
    std::vector<uint64_t> skippedKept;
    if (now.first > end_)
        for (const uint64_t number : ring_.KeptNumbers(end_, now.first))
            if (number >= keptFrom) skippedKept.push_back(number);
    const uint64_t tailFrom = std::max(now.first, end_);
    // If two older rows are left, the main part ended at 20, and the ring now holds 25 to 29 and
    // kept 22, then 1 + 5 = 6 rows go in at row 2.
    Change(all, ChangeKind::Insert, older_.size() + static_cast<std::size_t>(end_ - first_),
           skippedKept.size() + static_cast<std::size_t>(now.end - tailFrom), [&] {
               older_.insert(older_.end(), skippedKept.begin(), skippedKept.end());
               first_ = now.first;
               end_ = now.end;
           });
    // Set again because the insertion is skipped when there is nothing to add, as when the ring
    // has moved on but is empty.
    first_ = now.first;
    end_ = now.end;
    if (older_.empty() && failed_.empty() && first_ == end_) cache_.clear();  // after a clear
}

}  // namespace logwnd
