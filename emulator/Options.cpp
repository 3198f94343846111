#include "emulator/Options.h"

#include "talvik/Version.h"

#include <cstdlib>
#include <sstream>

namespace emu {
namespace {

bool ToInt(const std::string& text, long min, long max, int& out) {
    char* end = nullptr;
    const long value = std::strtol(text.c_str(), &end, 10);
    if (text.empty() || *end != '\0' || value < min || value > max) return false;
    out = static_cast<int>(value);
    return true;
}

bool ParamList(const std::string& text, std::set<uint16_t>& out) {
    std::stringstream list(text);
    std::string item;
    while (std::getline(list, item, ',')) {
        int number = 0;
        if (!ToInt(item, 0, 65535, number)) return false;
        out.insert(static_cast<uint16_t>(number));
    }
    return !out.empty();
}

}  // namespace

std::string VersionText() { return std::string("kront-emu (TALVIK ") + talvik::kVersion + ")"; }

const char* HelpText() {
    return R"(kront-emu: an emulated KRONT flow meter speaking the meter's wire protocol.

Usage: kront-emu LINE [OPTIONS]

Line (exactly one):
  --tcp PORT              listen on a TCP port (0: a free port); frames on the stream
  --udp PORT              listen on a UDP port (0: a free port); one frame per datagram
  --serial PATH           serve a serial device (or one end of a socat pty pair)
  --pty                   create a pty; its path is printed as "PTY /dev/pts/N"
  --modem-pty             a pty with a Hayes modem in front of the meter
  --remote-modem-setup    a pty with a modem that answers init strings
                          (OK; ERROR with --modem-error; nothing with --modem-silent)
  --modem                 put the Hayes modem in front of --serial or --pty
  --bind ADDR             address to listen on (default 127.0.0.1)

Meter:
  --address N             network address 0-255 (default 1)
  --firmware N            firmware version (default 21); 15 knows only the basic
                          parameters, 179 needs 21 or higher
  --password N            password for parameter 176 (default 12)
  --access-seconds N      how long a password grants access (default 600)
  --access-writes N       how many protected writes it grants (default 0: no limit)
  --set PARAM=VALUE       set a value (repeatable); 3 and 5 stay fixed once set,
                          27-30 start from the value (counts), 80 takes a text
  --frozen                values do not change with time

Faults:
  --no-answer[=P,P...]    no answer at all, or none for these parameters
  --no-answer-first N     no answer to the first N requests
  --bad-crc N             the first N answers carry a wrong CRC
  --wrong-address N       the first N answers carry another address
  --delay-ms N            answer N ms after the request
  --code1 P,P...          answer these parameters with error code 1 and the value
  --revert P,P...         acknowledge writes of these settings but keep the old
                          value (as when the meter's own keys set it back)
  --error PARAM:CODE      answer PARAM with error CODE (repeatable)
  --drop-after N          after N answers: NO CARRIER on a modem line, the
                          connection closed on TCP (ignored on other lines)
  --noise N               send N bytes that cannot start an answer before each answer
  --foreign-datagram      UDP: before each answer, a false answer from another port

Modem:
  --dial-result R         CONNECT (default), BUSY, NO CARRIER, NO DIALTONE, NO ANSWER,
                          or none (dialling never ends)
  --dial-ms N             time from ATD to the result (default 300)
  --modem-error           every command answers ERROR
  --modem-silent          no command is answered
  --guard-ms N            +++ escape guard time (default 1000)

Line speed:
  --baud N                line speed (default 9600)
  --pace                  pace the bytes at the line speed (serial and pty lines)

Observing:
  --log FILE              one line per event: RX/TX frames in hex, faults, writes,
                          modem commands; SIGUSR1 adds a state dump
                          ("STATE BEGIN", "P <number> <value>"..., "STATE END")
  --verbose               events also to stderr
  --help                  this text
  --version               the version, then exit

Once listening it prints "READY <line> <where>" on stdout, for example
"READY TCP 127.0.0.1 5000" or "READY PTY /dev/pts/7". SIGINT and SIGTERM stop it.
)";
}

bool ParseOptions(int argc, char** argv, Options& o, std::string& error) {
    std::vector<std::string> args(argv + 1, argv + argc);
    for (size_t i = 0; i < args.size(); ++i) {
        std::string name = args[i];
        std::string value;
        bool inlineValue = false;
        const size_t eq = name.find('=');
        if (name.rfind("--", 0) == 0 && eq != std::string::npos) {
            value = name.substr(eq + 1);
            name = name.substr(0, eq);
            inlineValue = true;
        }
        auto next = [&](std::string& out) {
            if (inlineValue) {
                out = value;
                return true;
            }
            if (i + 1 >= args.size()) {
                error = name + " needs a value";
                return false;
            }
            out = args[++i];
            return true;
        };
        auto number = [&](long min, long max, int& out) {
            std::string text;
            if (!next(text)) return false;
            if (!ToInt(text, min, max, out)) {
                error = "bad value for " + name + ": " + text;
                return false;
            }
            return true;
        };
        std::string text;
        int n = 0;
        if (name == "--help" || name == "-h") {
            o.help = true;
        } else if (name == "--version") {
            o.version = true;
        } else if (name == "--tcp") {
            if (!number(0, 65535, o.port)) return false;
            o.line = LineKind::Tcp;
        } else if (name == "--udp") {
            if (!number(0, 65535, o.port)) return false;
            o.line = LineKind::Udp;
        } else if (name == "--serial") {
            if (!next(o.serial.path)) return false;
            o.line = LineKind::Serial;
        } else if (name == "--pty") {
            o.line = LineKind::Pty;
        } else if (name == "--modem-pty" || name == "--remote-modem-setup") {
            o.line = LineKind::Pty;
            o.serial.modem = true;
        } else if (name == "--modem") {
            o.serial.modem = true;
        } else if (name == "--bind") {
            if (!next(o.bind)) return false;
        } else if (name == "--address") {
            if (!number(0, 255, o.device.address)) return false;
        } else if (name == "--firmware") {
            if (!number(1, 255, o.device.firmware)) return false;
        } else if (name == "--password") {
            if (!number(0, 2147483647, n)) return false;
            o.device.password = static_cast<uint32_t>(n);
        } else if (name == "--access-seconds") {
            if (!number(1, 86400, o.device.accessSeconds)) return false;
        } else if (name == "--access-writes") {
            if (!number(0, 1000000, o.device.accessWrites)) return false;
        } else if (name == "--set") {
            if (!next(text)) return false;
            const size_t at = text.find('=');
            if (at == std::string::npos || !ToInt(text.substr(0, at), 0, 65535, n)) {
                error = "--set needs PARAM=VALUE: " + text;
                return false;
            }
            o.sets.emplace_back(static_cast<uint16_t>(n), text.substr(at + 1));
        } else if (name == "--frozen") {
            o.device.frozen = true;
        } else if (name == "--no-answer") {
            if (inlineValue) {
                if (!ParamList(value, o.faults.noAnswerParams)) {
                    error = "bad parameter list: " + value;
                    return false;
                }
            } else {
                o.faults.noAnswerAll = true;
            }
        } else if (name == "--no-answer-first") {
            if (!number(0, 1000000, o.faults.noAnswerFirst)) return false;
        } else if (name == "--bad-crc") {
            if (!number(0, 1000000, o.faults.badCrcFirst)) return false;
        } else if (name == "--wrong-address") {
            if (!number(0, 1000000, o.faults.wrongAddressFirst)) return false;
        } else if (name == "--delay-ms") {
            if (!number(0, 600000, o.faults.delayMs)) return false;
        } else if (name == "--code1" || name == "--revert") {
            if (!next(text)) return false;
            if (!ParamList(text,
                           name == "--code1" ? o.faults.code1Params : o.faults.revertParams)) {
                error = "bad parameter list: " + text;
                return false;
            }
        } else if (name == "--error") {
            if (!next(text)) return false;
            const size_t colon = text.find(':');
            int code = 0;
            if (colon == std::string::npos || !ToInt(text.substr(0, colon), 0, 65535, n) ||
                !ToInt(text.substr(colon + 1), 1, 127, code)) {
                error = "--error needs PARAM:CODE: " + text;
                return false;
            }
            o.faults.errorCodes[static_cast<uint16_t>(n)] = static_cast<uint8_t>(code);
        } else if (name == "--drop-after") {
            if (!number(0, 1000000, o.faults.dropAfter)) return false;
        } else if (name == "--noise") {
            if (!number(0, 255, o.faults.noiseBytes)) return false;
        } else if (name == "--foreign-datagram") {
            o.faults.foreignDatagram = true;
        } else if (name == "--dial-result") {
            if (!next(o.serial.modemOptions.dialResult)) return false;
            const std::string& r = o.serial.modemOptions.dialResult;
            if (r != "CONNECT" && r != "BUSY" && r != "NO CARRIER" && r != "NO DIALTONE" &&
                r != "NO ANSWER" && r != "none") {
                error = "unknown dial result: " + r;
                return false;
            }
        } else if (name == "--dial-ms") {
            if (!number(0, 600000, o.serial.modemOptions.dialMs)) return false;
        } else if (name == "--modem-error") {
            o.serial.modemOptions.errorAll = true;
        } else if (name == "--modem-silent") {
            o.serial.modemOptions.silent = true;
        } else if (name == "--guard-ms") {
            if (!number(50, 10000, o.serial.modemOptions.guardMs)) return false;
        } else if (name == "--baud") {
            if (!number(50, 4000000, o.serial.baud)) return false;
        } else if (name == "--pace") {
            o.serial.pace = true;
        } else if (name == "--log") {
            if (!next(o.logPath)) return false;
        } else if (name == "--verbose") {
            o.verbose = true;
        } else {
            error = "unknown option: " + args[i];
            return false;
        }
    }
    if (!o.help && !o.version && o.line == LineKind::None) {
        error = "choose a line: --tcp, --udp, --serial, --pty, --modem-pty or --remote-modem-setup";
        return false;
    }
    return true;
}

}  // namespace emu
