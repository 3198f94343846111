#pragma once

#include <string>

namespace transport {

// The folder this library was loaded from, without a trailing separator;
// empty when the system cannot tell.
std::string LibraryFolder();

// The text of Transport.ini beside the library, else of
// $XDG_CONFIG_HOME/talvik/Transport.ini (%APPDATA%\TALVIK on Windows: an
// installed library's folder is not the user's to edit); empty when there
// is neither. Only a regular file
// of a settings file's size is read, as talvik.INI and NodeBase.dat are: a
// FIFO would block the line's opening, a device never end. One that is there
// but refused gives a problem text, and nothing is read from it.
struct TransportIni {
    std::string text;
    std::string problem;  // empty when nothing was refused
};
TransportIni ReadTransportIni();

}  // namespace transport
