// Dialog templates as data, one function per template. RegisterAll puts them
// into the framework's table; tests and tools may call them directly.
#pragma once

#include "framework/DialogTemplate.h"

#include <string>
#include <vector>

namespace res {

fw::DialogTemplate MainDialogTemplate();   // IDD_MAIN
fw::DialogTemplate OutputModesTemplate();  // IDD_OUTPUT_MODES
fw::DialogTemplate IndicationTemplate();   // IDD_INDICATION
fw::DialogTemplate CalibCoeffTemplate();   // IDD_CALIB_COEFF
fw::DialogTemplate PasswordTemplate();     // IDD_PASSWORD
fw::DialogTemplate NodeBaseTemplate();     // IDD_NODE_BASE
fw::DialogTemplate NodeEditTemplate();     // IDD_NODE_EDIT
fw::DialogTemplate DeviceEditTemplate();   // IDD_DEVICE_EDIT
fw::DialogTemplate ChannelTemplate();      // IDD_CHANNEL
fw::DialogTemplate RemoteModemTemplate();  // IDD_REMOTE_MODEM
fw::DialogTemplate AboutTemplate();        // IDD_ABOUT
fw::DialogTemplate AgreementTemplate();    // IDD_AGREEMENT

// Every template above, in resource-number order.
std::vector<fw::DialogTemplate> AllDialogTemplates();

}  // namespace res
