// The system error message: the operating system's own text for an error
// number in a box owned by the given window, captioned "Информация", with
// the information icon.
#pragma once

namespace fw {
class CDialog;
}

namespace report {

void ShowSystemError(fw::CDialog* owner, int error);

}  // namespace report
