/*
 * Builds the twelve dialog templates afresh on each call and returns them by value, for
 * RegisterAll to move into its table.
 */
#include "res/DialogTemplates.h"

namespace res {

std::vector<fw::DialogTemplate> AllDialogTemplates() {
    return {AboutTemplate(),     ChannelTemplate(),     DeviceEditTemplate(),
            NodeEditTemplate(),  NodeBaseTemplate(),    RemoteModemTemplate(),
            AgreementTemplate(), OutputModesTemplate(), IndicationTemplate(),
            PasswordTemplate(),  MainDialogTemplate(),  CalibCoeffTemplate()};
}

}  // namespace res
