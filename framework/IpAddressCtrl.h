// The IPv4 address control: four number fields 0..255 side by side. A field
// may be blank; a blank field reads as 0. A number typed above 255 becomes
// 255. Three digits or a point move on to the next field. The text of the
// control is the dotted address ("10.0.0.1").
#pragma once

#include "framework/Control.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace fw {

// Dotted text as inet_addr reads it: one to four parts, each decimal,
// octal (leading 0) or hexadecimal (0x); the last part fills the remaining
// bytes. Returns the address in host order (first number in the high byte),
// or nothing for malformed text.
std::optional<uint32_t> ParseDottedIPv4(std::string_view text);
// Four decimal numbers without leading zeros, first number first.
std::string FormatDottedIPv4(uint32_t hostOrder);

class CIPAddressCtrl : public CControl {
public:
    CIPAddressCtrl(CDialog& owner, const ControlTemplate& tmpl, QWidget* widget);

    void SetAddress(uint32_t hostOrder);  // first number = high byte
    void SetAddress(uint8_t b0, uint8_t b1, uint8_t b2, uint8_t b3);
    // The address with blank fields as 0; returns the number of non-blank
    // fields (as IPM_GETADDRESS).
    int GetAddress(uint32_t& hostOrder) const;
    int GetAddress(uint8_t& b0, uint8_t& b1, uint8_t& b2, uint8_t& b3) const;
    void ClearAddress();   // all fields blank
    bool IsBlank() const;  // all fields blank
    // One field's text as shown ("" when blank); field 0 is leftmost.
    QString FieldText(int field) const;
    void SetFieldText(int field, const QString& text);  // as if typed

protected:
    void DoSetText(const QString& text) override;  // dotted text
    QString DoGetText() const override;            // dotted, blanks as 0
};

}  // namespace fw
