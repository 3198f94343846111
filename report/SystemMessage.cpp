/*
 * Turns an error number into the system's text and shows it with a single OK button.
 */
#include "report/SystemMessage.h"

#include "base/SystemError.h"
#include "framework/MessageBox.h"

namespace report {

void ShowSystemError(fw::CDialog* owner, int error) {
    fw::MessageBox(owner, fw::SystemErrorText(error), std::string("Информация"),
                   fw::MB_OK | fw::MB_ICONINFORMATION);
}

}  // namespace report
