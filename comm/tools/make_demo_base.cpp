// make_demo_base PROGRAM_DIR TCP_PORT UDP_PORT
// Creates PROGRAM_DIR/NodeBase.dat with two nodes that reach the meter
// emulator on 127.0.0.1 over TCP and UDP. An existing file is left alone.
#include "comm/DemoNodeBase.h"

#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

bool ParsePort(const char* text, int& port) {
    char* end = nullptr;
    const long value = std::strtol(text, &end, 10);
    if (end == text || *end != '\0' || value < 1 || value > 65535) return false;
    port = static_cast<int>(value);
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    int tcpPort = 0;
    int udpPort = 0;
    if (argc != 4 || !ParsePort(argv[2], tcpPort) || !ParsePort(argv[3], udpPort)) {
        std::fprintf(stderr, "usage: make_demo_base PROGRAM_DIR TCP_PORT UDP_PORT\n");
        return 2;
    }
    NodeBaseFileResult result;
    switch (comm::CreateDemoNodeBase(argv[1], tcpPort, udpPort, &result)) {
        case comm::DemoBaseOutcome::Created:
            std::printf("created %s/NodeBase.dat with the demo nodes\n", argv[1]);
            return 0;
        case comm::DemoBaseOutcome::AlreadyThere:
            std::printf("%s/NodeBase.dat exists; left as it is\n", argv[1]);
            return 0;
        case comm::DemoBaseOutcome::Failed:
            break;
    }
    std::fprintf(stderr, "NodeBase.dat not written: %s\n", result.UserMessage().c_str());
    return 1;
}
