// "Добавить/Редактировать" (template 107): a node's name, connection type,
// phone and note. The caller fills Node's four texts before DoModal and
// reads them after IDOK; Cancel leaves the caller's data alone. Every box
// keeps its field of Node equal to what it shows, applying its rules as the
// user types.
#pragma once

#include "framework/Dialog.h"
#include "nodebase/NodeList.h"
#include "nodebase/NodeRecord.h"

class CNodeEditDlg : public fw::CDialog {
public:
    explicit CNodeEditDlg(fw::CDialog* parent = nullptr);

    // Adding mode checks the new name against every node of `list`.
    void SetAdding(bool adding, const CNodeList* list);

    CNodeRecord Node;  // zero at construction; only its four texts are used

protected:
    bool OnInitDialog() override;
    void OnOK() override;

private:
    void OnTypeChosen();
    void EnablePhone();
    void Warn(const std::string& text);

    bool m_adding = false;
    const CNodeList* m_list = nullptr;
};
