// The rows of the exchange log as a table model: all rows held, or only the
// failed ones. All rows are the failures and events the ring keeps from
// before its main part (oldest first), then the main part. Refresh follows
// the ring (rows gone from its front, rows new at its end) without resetting
// the view, so its scroll position and selection stay. Rows are unpacked
// from the ring only when the view asks.
#pragma once

#include "exlog/LogRing.h"

#include <QAbstractTableModel>

#include <cstdint>
#include <deque>
#include <functional>
#include <unordered_map>

namespace logwnd {

enum LogColumn {
    kColTime,
    kColLine,
    kColAddress,
    kColOperation,
    kColParameter,
    kColName,
    kColRequest,
    kColAnswer,
    kColValue,
    kColRtt,
    kColTries,
    kColumnCount
};

class CLogTableModel : public QAbstractTableModel {
public:
    explicit CLogTableModel(const exlog::LogRing& ring, QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

    // Takes in what the ring gained and lost since the last call.
    void Refresh();
    void SetErrorsOnly(bool errorsOnly);
    bool ErrorsOnly() const { return errorsOnly_; }
    // The numbers of the rows shown, oldest first.
    std::vector<uint64_t> ShownNumbers() const;
    // The text of a cell as the table shows it.
    static QString CellText(const exlog::LogRow& row, int column);

private:
    uint64_t NumberAt(int row) const;
    std::size_t ShownCount() const;
    const exlog::LogRow* Fetch(uint64_t number) const;

    enum class ChangeKind { Remove, Insert };
    // Runs `change`, which removes or inserts `count` rows at `at` of a
    // view; the view is told when it is the one shown.
    void Change(bool shown, ChangeKind kind, std::size_t at, std::size_t count,
                const std::function<void()>& change);
    void Reset(const exlog::LogRing::Bounds& bounds);

    const exlog::LogRing& ring_;
    bool errorsOnly_ = false;
    uint64_t first_ = 0, end_ = 0;  // the ring's main part taken in
    std::deque<uint64_t> older_;    // kept rows before first_
    std::deque<uint64_t> failed_;   // failed rows held, before end_
    // Rows the view asked for lately.
    mutable std::unordered_map<uint64_t, exlog::LogRow> cache_;
};

}  // namespace logwnd
