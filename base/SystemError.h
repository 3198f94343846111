// The operating system's own text for an error number: the one source of
// it for the message boxes, NodeBase.dat's results and the transport's texts.
// No Qt.
#pragma once

#include <string>

namespace fw {

std::string SystemErrorText(int error);

}  // namespace fw
