/*
 * Builds the short name of a line from the connection type, which decides whether the port, speed
 * or one of the two texts is used.
 */
#include "exlog/LineText.h"

#include "abi/ConnectionTypes.h"

namespace exlog {
namespace {

// A std::string must not be built from a null pointer.
std::string Text(const char* text) { return text ? text : ""; }

}  // namespace

std::string LineText(const ConnectParams& block) {
    const std::string port = std::to_string(block.port);
    switch (block.type) {
        case kConnectionTcp:
            return "TCP " + Text(block.text1) + ":" + port;
        case kConnectionUdp:
            return "UDP " + Text(block.text1) + ":" + port;
        case kConnectionModem:
            return "модем " + Text(block.text2);
        case kConnectionDirect:
        case kConnectionRemoteModem:
            // Port 3 at speed 9600 gives "COM3 9600"; without a positive port the name is empty.
            return block.port > 0 ? "COM" + port + " " + std::to_string(block.speed) : "";
        default:
            return {};
    }
}

}  // namespace exlog
