// "Сравнить с набором" and "Записать набор": a table of the set's
// parameters with the meter's value (read fresh), the set's value and a mark
// where they differ; the indication composition and the output modes item
// by item beneath their rows. For writing, the differing rows come ticked;
// "Записать" hands the ticked rows to the window, which writes them and
// reads them back, and the table shows each row's result. A parameter the
// meter's firmware lacks is shown as such, never compared nor offered.
// After a refusal for lack of access "Пароль" is offered. The table never
// talks to the engine itself.
#pragma once

#include "sets/SetRunner.h"

#include <QDialog>

#include <functional>
#include <map>
#include <vector>

class QLabel;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;

namespace setwnd {

// The table's columns.
enum SetColumn { kColParam, kColMeter, kColSet, kColMark, kColResult, kSetColumnCount };
inline constexpr const char* kDiffMark = "≠";
// The result of a row the meter lacks, before any write.
inline constexpr const char* kNotComparedText = "не сравнивается и не записывается";

class CSetTableDlg : public QDialog {
public:
    // What the window does for "Записать": writes the rows, reads the meter
    // again and gives the results and the new comparison.
    struct WriteOutcome {
        sets::ApplyResult applied;
        std::vector<sets::SetDifference> rows;  // the comparison after the writes
    };
    using WriteRows = std::function<WriteOutcome(const std::vector<uint16_t>&)>;
    // "Пароль": the window's password command; true when a password was sent.
    using AskPassword = std::function<bool()>;

    // For comparing: writeRows empty. heading: what the set is.
    CSetTableDlg(QWidget* parent, const std::string& heading,
                 const std::vector<sets::SetDifference>& rows, WriteRows writeRows = {},
                 AskPassword askPassword = {});

    // The parameters ticked for writing.
    std::vector<uint16_t> Ticked() const;
    void SetTicked(uint16_t param, bool ticked);
    // "Записать" as the button does it.
    void Write();
    void AskForPassword();

    QTreeWidget* Table() const { return table_; }
    QPushButton* WriteButton() const { return write_; }
    QPushButton* PasswordButton() const { return password_; }
    QLabel* Summary() const { return summary_; }
    // The row of a parameter (nullptr when the set has none).
    QTreeWidgetItem* Row(uint16_t param) const;
    // The result text shown for a parameter.
    std::string ResultOf(uint16_t param) const;

private:
    void Fill(const std::vector<sets::SetDifference>& rows);
    void UpdateSummary();

    const bool writing_;
    WriteRows writeRows_;
    AskPassword askPassword_;
    std::vector<sets::SetDifference> rows_;
    std::map<uint16_t, std::string> results_;
    QTreeWidget* table_;
    QLabel* summary_;
    QPushButton* write_ = nullptr;
    QPushButton* password_ = nullptr;
    QPushButton* close_;
};

}  // namespace setwnd
