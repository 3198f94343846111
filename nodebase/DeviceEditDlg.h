// "Создать/Редактировать" (template 106): a device's name, network number,
// note, IP address and IP port. The caller fills Device before DoModal (an
// empty record for a new device) and reads it whole after IDOK; its selected
// flag comes back unchanged. The IP fields are enabled only with the IP flag
// (the node's connection type is one of the two IP types); disabled, they
// still show their values, and OK stores the address control's address all
// the same.
#pragma once

#include "framework/Dialog.h"
#include "nodebase/DeviceRecord.h"

class CDeviceEditDlg : public fw::CDialog {
public:
    explicit CDeviceEditDlg(fw::CDialog* parent = nullptr);

    void SetIpFlag(bool ip) { m_ip = ip; }

    CDeviceRecord Device;  // zero at construction

protected:
    bool OnInitDialog() override;
    void OnOK() override;

private:
    void Warn(const std::string& text);

    bool m_ip = false;
};
