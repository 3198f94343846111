#include "nodebase/NodeEditDlg.h"

#include "base/Cp1251.h"
#include "framework/ListControls.h"
#include "framework/MessageBox.h"
#include "nodebase/TextBoxRules.h"
#include "res/ResourceIds.h"

#include <array>
#include <string_view>

namespace {

namespace ids = res::nodeedit;

// The list's entries in their fixed order; the position maps to the text.
constexpr std::array<std::string_view, 4> kTypes = {nodebase::kTypeDirect, nodebase::kTypeModem,
                                                    nodebase::kTypeUdp, nodebase::kTypeTcp};

// Position 0 and anything outside 1 to 3, a negative one included, give the direct type, so the
// array is never indexed out of range.
std::string_view TypeAt(int position) {
    return position >= 1 && position <= 3 ? kTypes[std::size_t(position)] : nodebase::kTypeDirect;
}

}  // namespace

CNodeEditDlg::CNodeEditDlg(fw::CDialog* parent) : fw::CDialog(res::IDD_NODE_EDIT, parent) {
    using nodebase::FilterTextBox;
    MapChange(ids::IDC_NAME, [this] {
        std::string text;
        if (FilterTextBox(*this, ids::IDC_NAME, ids::IDC_HINT, nodebase::kFreeTextRules, text))
            Node.SetName(text);
    });
    MapChange(ids::IDC_PHONE, [this] {
        std::string text;
        if (FilterTextBox(*this, ids::IDC_PHONE, ids::IDC_HINT, nodebase::kPhoneRules, text))
            Node.SetPhone(text);
    });
    MapChange(ids::IDC_NOTE, [this] {
        std::string text;
        if (FilterTextBox(*this, ids::IDC_NOTE, ids::IDC_HINT, nodebase::kFreeTextRules, text))
            Node.SetNote(text);
    });
    MapSelChange(ids::IDC_CONNECTION_TYPE, [this] { OnTypeChosen(); });
}

// The list is kept by pointer, so it must live until the dialog closes. A null list turns the
// duplicate check off.
void CNodeEditDlg::SetAdding(bool adding, const CNodeList* list) {
    m_adding = adding;
    m_list = list;
}

bool CNodeEditDlg::OnInitDialog() {
    fw::CComboBox* types = GetComboBox(ids::IDC_CONNECTION_TYPE);
    types->ResetContent();
    for (std::string_view type : kTypes) types->AddString(fw::DecodeCp1251(type));

    SetDlgItemText(ids::IDC_NAME, fw::DecodeCp1251(Node.Name()));
    if (Node.ConnectionType().empty()) Node.SetConnectionType(nodebase::kTypeDirect);
    // Position 0 stands both for the direct type and for no match. A stored "abc" matches nothing
    // and leaves 0; the comparison after the loop then sees the difference and sets Node to the
    // direct type, so Node agrees with the list.
    int position = 0;
    for (std::size_t i = 0; i < kTypes.size(); ++i)
        if (Node.ConnectionType() == kTypes[i]) position = int(i);
    if (Node.ConnectionType() != kTypes[std::size_t(position)])
        Node.SetConnectionType(nodebase::kTypeDirect);
    types->SetCurSel(position);

    // Has to follow the type's correction above, since it reads the type from Node and not from
    // the list.
    EnablePhone();
    SetDlgItemText(ids::IDC_PHONE, fw::DecodeCp1251(Node.Phone()));
    SetDlgItemText(ids::IDC_NOTE, fw::DecodeCp1251(Node.Note()));
    return true;
}

void CNodeEditDlg::OnTypeChosen() {
    Node.SetConnectionType(TypeAt(GetComboBox(ids::IDC_CONNECTION_TYPE)->GetCurSel()));
    EnablePhone();
}

// Disabling the box does not clear the phone: a number entered for a modem stays in Node after a
// switch to another type.
void CNodeEditDlg::EnablePhone() {
    EnableDlgItem(ids::IDC_PHONE, Node.ConnectionType() == nodebase::kTypeModem);
}

void CNodeEditDlg::Warn(const std::string& text) {
    fw::MessageBox(this, text, std::string_view("Информация"), fw::MB_OK | fw::MB_ICONINFORMATION);
}

// The first failed check warns and returns before EndDialog, so the dialog stays open with its
// texts. The name is compared with the list in adding mode only; an edited node would find its own
// name there.
void CNodeEditDlg::OnOK() {
    if (Node.Name().empty())
        return Warn("Обязательно должно быть заполнено поле 'Название узла учета'!");
    if (Node.ConnectionType() == nodebase::kTypeModem && Node.Phone().empty())
        return Warn("При телефонном соединении обязательно должно быть заполнено поле 'Телефон'!");
    if (m_adding && m_list && m_list->HasNodeNamed(Node.Name()))
        return Warn("Узел учета с именем " + fw::DecodeCp1251(Node.Name()) +
                    " уже существует в базе данных! Измените имя!");
    EndDialog(fw::IDOK);
}
