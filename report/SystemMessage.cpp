#include "report/SystemMessage.h"

#include "framework/MessageBox.h"
#include "report/ReportFile.h"

namespace report {

void ShowSystemError(fw::CDialog* owner, int error) {
    fw::MessageBox(owner, SystemErrorText(error), std::string("Информация"),
                   fw::MB_OK | fw::MB_ICONINFORMATION);
}

}  // namespace report
