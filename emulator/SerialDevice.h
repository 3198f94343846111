// The handle type of the emulator's serial line: a descriptor (a pty or a
// device) on POSIX systems, a COM port on Windows. Both read alike through
// Asio; opening and writing are in SerialServer_posix.cpp / _win.cpp.
#pragma once

#include <asio.hpp>

namespace emu {

#ifdef _WIN32
using SerialDevice = asio::serial_port;
#else
using SerialDevice = asio::posix::stream_descriptor;
#endif

}  // namespace emu
