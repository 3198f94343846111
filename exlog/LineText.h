// How the log names a line: "TCP 127.0.0.1:50501", "UDP 127.0.0.1:50501",
// "COM3 9600", "модем 5551234".
#pragma once

#include "abi/ITransport.h"

#include <string>

namespace exlog {

// The line of a connection block; empty before the first connection.
std::string LineText(const ConnectParams& block);

}  // namespace exlog
