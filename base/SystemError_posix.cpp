/*
 * Takes errno values, looked up in the standard library's system category.
 */
#include "base/SystemError.h"

#include <system_error>

namespace fw {

std::string SystemErrorText(int error) { return std::system_category().message(error); }

}  // namespace fw
