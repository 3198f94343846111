// Drop-down lists, list boxes and the report-style list view.
#pragma once

#include "framework/Control.h"

#include <QString>

#include <string>

class QComboBox;
class QListWidget;
class QTableWidget;

namespace fw {

constexpr int CB_ERR = -1;
constexpr int LB_ERR = -1;

// Drop-down list (ComboDropList) or drop-down with an edit part
// (ComboDropDown). The selection-change notification is sent when the user
// picks an item, not when the program selects one (as CBN_SELCHANGE).
class CComboBox : public CControl {
public:
    CComboBox(CDialog& owner, const ControlTemplate& tmpl, QComboBox* widget);

    int AddString(const QString& text);  // index of the new item
    int AddString(const std::string& utf8);
    int AddString(const char* utf8) { return AddString(std::string(utf8)); }
    int InsertString(int index, const QString& text);  // -1: at the end
    int DeleteString(int index);                       // items left, or CB_ERR
    void ResetContent();
    int GetCount() const;
    // Selects item index; -1 (or any index out of range) removes the
    // selection. Returns the index, or CB_ERR for none.
    int SetCurSel(int index);
    int GetCurSel() const;  // CB_ERR when none
    QString GetLBTextQ(int index) const;
    std::string GetLBText(int index) const;
    int FindStringExact(const QString& text) const;  // CB_ERR when absent

protected:
    void DoSetText(const QString& text) override;  // the edit part
    QString DoGetText() const override;            // selected or typed text

private:
    bool m_programChange = false;
};

// A plain list box (one column of texts).
class CListBox : public CControl {
public:
    CListBox(CDialog& owner, const ControlTemplate& tmpl, QListWidget* widget);

    int AddString(const QString& text);
    void ResetContent();
    int GetCount() const;
    int SetCurSel(int index);
    int GetCurSel() const;
    QString GetTextQ(int index) const;

private:
    bool m_programChange = false;
};

// List-view extended styles and column formats (Windows values).
constexpr unsigned LVS_EX_GRIDLINES = 0x00000001;
constexpr unsigned LVS_EX_CHECKBOXES = 0x00000004;
constexpr unsigned LVS_EX_FULLROWSELECT = 0x00000020;
constexpr int LVCFMT_LEFT = 0;
constexpr int LVCFMT_RIGHT = 1;
constexpr int LVCFMT_CENTER = 2;

// A list view in report view: columns with headers, rows of texts, and with
// LVS_EX_CHECKBOXES a check box in front of each row.
class CListCtrl : public CControl {
public:
    CListCtrl(CDialog& owner, const ControlTemplate& tmpl, QTableWidget* widget);

    int InsertColumn(int column, const QString& heading, int format = LVCFMT_LEFT,
                     int widthPixels = -1);  // index of the column
    int GetColumnCount() const;
    int GetColumnWidth(int column) const;
    QString GetColumnHeading(int column) const;

    // Adds to whatever extended styles the list already has when mask is
    // 0; otherwise changes only the bits in mask.
    void SetExtendedStyle(unsigned styles, unsigned mask = 0);
    unsigned GetExtendedStyle() const;

    int InsertItem(int index, const QString& text);  // index of the row
    int InsertItem(int index, const std::string& utf8);
    int InsertItem(int index, const char* utf8) {
        return InsertItem(index, std::string(utf8 ? utf8 : ""));
    }
    bool SetItemText(int index, int column, const QString& text);
    QString GetItemTextQ(int index, int column) const;
    bool DeleteItem(int index);
    void DeleteAllItems();
    int GetItemCount() const;

    bool SetCheck(int index, bool checked = true);
    bool GetCheck(int index) const;
    // The user's click on a row's check box (for tests): toggles it.
    void ToggleCheckAsUser(int index);

    int GetSelectionMark() const;  // the selected row, -1 when none
    void SetSelectionMark(int index);

private:
    unsigned m_exStyle = 0;
};

}  // namespace fw
