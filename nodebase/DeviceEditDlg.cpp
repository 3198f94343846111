#include "nodebase/DeviceEditDlg.h"

#include "base/Cp1251.h"
#include "framework/IpAddressCtrl.h"
#include "framework/MessageBox.h"
#include "nodebase/TextBoxRules.h"
#include "res/ResourceIds.h"

namespace {
namespace ids = res::deviceedit;
}

CDeviceEditDlg::CDeviceEditDlg(fw::CDialog* parent) : fw::CDialog(res::IDD_DEVICE_EDIT, parent) {
    using nodebase::FilterTextBox;
    MapChange(ids::IDC_NAME, [this] {
        std::string text;
        if (FilterTextBox(*this, ids::IDC_NAME, ids::IDC_HINT, nodebase::kFreeTextRules, text))
            Device.SetName(text);
    });
    MapChange(ids::IDC_NET_NUMBER, [this] {
        std::string text;
        if (FilterTextBox(*this, ids::IDC_NET_NUMBER, ids::IDC_HINT, nodebase::kNetNumberRules,
                          text))
            Device.SetNetNumber(text);
    });
    MapChange(ids::IDC_NOTE, [this] {
        std::string text;
        if (FilterTextBox(*this, ids::IDC_NOTE, ids::IDC_HINT, nodebase::kFreeTextRules, text))
            Device.SetNote(text);
    });
    MapChange(ids::IDC_IP_PORT, [this] {
        std::string text;
        if (FilterTextBox(*this, ids::IDC_IP_PORT, ids::IDC_HINT, nodebase::kPortRules, text))
            Device.SetIpPort(text);
    });
}

bool CDeviceEditDlg::OnInitDialog() {
    SetDlgItemText(ids::IDC_NAME, fw::DecodeCp1251(Device.Name()));
    SetDlgItemText(ids::IDC_NET_NUMBER, fw::DecodeCp1251(Device.NetNumber()));
    SetDlgItemText(ids::IDC_NOTE, fw::DecodeCp1251(Device.Note()));
    SetDlgItemText(ids::IDC_IP_PORT, fw::DecodeCp1251(Device.IpPort()));

    // Text that is no dotted address (a new device's empty one included)
    // leaves the control blank, which OK stores as 0.0.0.0.
    fw::CIPAddressCtrl* address = GetIPAddress(ids::IDC_IP_ADDRESS);
    if (const auto parsed = fw::ParseDottedIPv4(Device.IpAddress()))
        address->SetAddress(*parsed);
    else
        address->ClearAddress();

    EnableDlgItem(ids::IDC_IP_PORT, m_ip);
    EnableDlgItem(ids::IDC_IP_ADDRESS, m_ip);
    return true;
}

void CDeviceEditDlg::Warn(const std::string& text) {
    fw::MessageBox(this, text, std::string_view("Информация"), fw::MB_OK | fw::MB_ICONINFORMATION);
}

void CDeviceEditDlg::OnOK() {
    if (Device.Name().empty()) return Warn("Обязательно должно быть заполнено поле 'Название'!");
    if (Device.NetNumber().empty())
        return Warn("Обязательно должно быть заполнено поле 'Сетевой номер'!");
    const std::string port = GetDlgItemText(ids::IDC_IP_PORT);
    // The box holds digits up to 65535 only; 0 is no port to connect to.
    if (m_ip && !port.empty() && port.find_first_not_of('0') == std::string::npos)
        return Warn("IP порт должен быть числом от 1 до 65535!");
    Device.SetIpPort(fw::EncodeCp1251(port).value_or(std::string()));
    uint32_t address = 0;
    GetIPAddress(ids::IDC_IP_ADDRESS)->GetAddress(address);
    Device.SetIpAddress(fw::FormatDottedIPv4(address));
    EndDialog(fw::IDOK);
}
