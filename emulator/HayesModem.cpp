/*
 * Plays a modem in front of the meter. OnBytes hands each byte to the command line or to the call,
 * as the state says. A command line is gathered until a carriage return and run by Execute; online
 * bytes go to data_ unless they form the "+++" escape. Dialling ends in FinishDial when its timer
 * runs out. Echo and answers leave through send_. The timer callbacks hold a bare `this`, so the
 * object must outlive them.
 */
#include "emulator/HayesModem.h"

#include <cctype>

namespace emu {
namespace {

constexpr int kMaxParameter = 255;

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

}  // namespace

HayesModem::HayesModem(asio::io_context& io, const ModemOptions& options, EventLog& log, Send send,
                       Data data)
    : options_(options),
      log_(log),
      send_(std::move(send)),
      data_(std::move(data)),
      dialTimer_(io),
      escapeTimer_(io) {}

void HayesModem::ResetSettings() {
    echo_ = true;
    verbal_ = true;
    quiet_ = false;
}

// The state is looked at again for each byte because a byte can change it: "ATO" with its carriage
// return can put a call back online, and the bytes after it in the same buffer are then data.
void HayesModem::OnBytes(const uint8_t* data, size_t size, Clock::time_point now) {
    for (size_t i = 0; i < size; ++i) {
        switch (state_) {
            case State::Command:
            case State::OnlineCommand:
                CommandByte(data[i]);
                break;
            case State::Dialling:
                // Any character stops the dialling.
                dialTimer_.cancel();
                state_ = State::Command;
                log_.Line("MODEM dialling stopped by a character");
                Reply(Result::NoCarrier);
                break;
            case State::Online:
                OnlineByte(data[i], now);
                break;
        }
    }
}

void HayesModem::CommandByte(uint8_t byte) {
    // Echoed before it is acted on, so the line that turns echo off is itself still echoed.
    if (echo_) send_({byte});
    if (byte == '\r') {
        const std::string line = commandLine_;
        commandLine_.clear();
        Execute(line);
    } else if (byte == 8 || byte == 127) {
        if (!commandLine_.empty()) commandLine_.pop_back();
    } else if (byte != '\n' && commandLine_.size() < 256) {
        commandLine_ += static_cast<char>(byte);
    }
}

void HayesModem::Execute(const std::string& raw) {
    std::string line;
    for (char c : raw)
        if (c != ' ') line += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    // Whatever stands before AT is dropped: "xxATZ" runs Z.
    const size_t at = line.find("AT");
    if (at == std::string::npos) return;  // not a command
    line = line.substr(at + 2);
    log_.Line("MODEM AT" + line);
    if (options_.silent) return;
    if (options_.errorAll) {
        Reply(Result::Error);
        return;
    }
    size_t i = 0;
    // No command or S register takes a value above a byte; a longer number
    // (it could overflow an int) makes the whole line an error.
    bool tooLarge = false;
    // Reads the digits at i; none gives 0, so "E" means "E0". From 256 on it sets tooLarge but
    // reads to the last digit, holding the value at 255 so that it cannot overflow.
    auto number = [&] {
        int value = 0;
        while (i < line.size() && IsDigit(line[i])) {
            value = value * 10 + (line[i++] - '0');
            if (value > kMaxParameter) {
                tooLarge = true;
                value = kMaxParameter;
            }
        }
        return value;
    };
    while (i < line.size()) {
        const char c = line[i++];
        switch (c) {
            case 'E':
                echo_ = number() != 0;
                break;
            case 'V':
                verbal_ = number() != 0;
                break;
            case 'Q':
                quiet_ = number() != 0;
                break;
            case 'Z':
                number();
                ResetSettings();
                break;
            case '&':
                if (i < line.size() && line[i++] == 'F') ResetSettings();
                number();
                break;
            case 'S':
                // Registers are parsed and dropped: "S0=1" stores nothing, but its characters must
                // be used up or they would be run as commands.
                number();
                if (i < line.size() && (line[i] == '=' || line[i] == '?')) ++i;
                number();
                break;
            case 'D':
                // The rest of the line is the number, so nothing after D runs as a command and no
                // OK follows; a started call gets its result from FinishDial.
                StartDial(line.substr(i));
                return;
            case 'H':
                number();
                if (state_ == State::OnlineCommand) log_.Line("HANGUP ATH");
                state_ = State::Command;
                break;
            case 'O':
                number();
                if (state_ == State::OnlineCommand) {
                    state_ = State::Online;
                    lastOnlineByte_ = Clock::now();
                    ReplyText("CONNECT " + std::to_string(options_.connectSpeed));
                } else {
                    Reply(Result::NoCarrier);
                }
                return;
            case 'A':
                Reply(Result::NoCarrier);
                return;
            case 'I':
                number();
                ReplyText("KRONT-EMU");
                break;
            default:
                if (std::string("XLMBNWCRYPT\\%").find(c) != std::string::npos) {
                    number();
                    break;
                }
                Reply(Result::Error);
                return;
        }
        // Checked after each command, so earlier ones have already taken effect: "E0S0=300" turns
        // echo off and then answers ERROR.
        if (tooLarge) {
            Reply(Result::Error);
            return;
        }
    }
    Reply(Result::Ok);
}

void HayesModem::StartDial(const std::string& number) {
    if (state_ == State::OnlineCommand) {
        Reply(Result::Error);
        return;
    }
    log_.Line("MODEM DIAL " + number);
    state_ = State::Dialling;
    if (options_.dialResult == "none")
        return;  // rings for ever: only a character or a hang-up ends it
    dialTimer_.expires_after(std::chrono::milliseconds(options_.dialMs));
    dialTimer_.async_wait([this](const std::error_code& e) {
        if (!e) FinishDial();
    });
}

void HayesModem::FinishDial() {
    // Cancelling the timer cannot recall a callback that is already queued, so the state has to be
    // checked too.
    if (state_ != State::Dialling) return;
    const std::string& r = options_.dialResult;
    if (r == "CONNECT") {
        state_ = State::Online;
        // The connection counts as a byte, so a plus right after CONNECT lacks the silence that an
        // escape needs.
        lastOnlineByte_ = Clock::now();
        heldPluses_ = 0;
        log_.Line("CONNECT");
        ReplyText("CONNECT " + std::to_string(options_.connectSpeed));
        return;
    }
    state_ = State::Command;
    log_.Line("MODEM dial result " + r);
    if (r == "BUSY")
        Reply(Result::Busy);
    else if (r == "NO DIALTONE")
        Reply(Result::NoDialtone);
    else if (r == "NO ANSWER")
        Reply(Result::NoAnswer);
    else
        Reply(Result::NoCarrier);
}

// An escape is three pluses after a guard time of silence, the last within a guard time of the
// first, then silence again. With a guard of 1000 ms, pluses at 0, 100 and 200 ms give OK at 1200
// ms; a letter at 500 ms sends "+++" and the letter on as data.
void HayesModem::OnlineByte(uint8_t byte, Clock::time_point now) {
    const auto guard = std::chrono::milliseconds(options_.guardMs);
    const Clock::time_point previous = lastOnlineByte_;
    lastOnlineByte_ = now;
    if (byte == '+') {
        if (heldPluses_ == 0 && now - previous >= guard) {
            heldPluses_ = 1;
            plusStart_ = now;
            return;
        }
        // A fourth plus fails this test because three are held, so all four go on as data.
        if (heldPluses_ > 0 && heldPluses_ < 3 && now - plusStart_ < guard) {
            if (++heldPluses_ == 3) {
                escapeTimer_.expires_after(guard);
                escapeTimer_.async_wait([this](const std::error_code& e) {
                    if (e || heldPluses_ != 3 || state_ != State::Online) return;
                    heldPluses_ = 0;
                    state_ = State::OnlineCommand;
                    log_.Line("MODEM escape");
                    Reply(Result::Ok);
                });
            }
            return;
        }
    }
    // Held pluses go out ahead of the current byte, which keeps the order of the data.
    FlushHeldPluses(now);
    data_(&byte, 1, now);
}

void HayesModem::FlushHeldPluses(Clock::time_point now) {
    if (heldPluses_ == 0) return;
    escapeTimer_.cancel();
    const std::vector<uint8_t> pluses(static_cast<size_t>(heldPluses_), '+');
    heldPluses_ = 0;
    data_(pluses.data(), pluses.size(), now);
}

// Sends no result, unlike DropCall; the echo, verbal and quiet settings stay as they were.
void HayesModem::OnLineClosed() {
    dialTimer_.cancel();
    escapeTimer_.cancel();
    heldPluses_ = 0;
    commandLine_.clear();
    if (state_ != State::Command) log_.Line("HANGUP port closed");
    state_ = State::Command;
}

// Does nothing without a call, and that includes a call still being dialled.
void HayesModem::DropCall() {
    if (state_ != State::Online && state_ != State::OnlineCommand) return;
    escapeTimer_.cancel();
    heldPluses_ = 0;
    state_ = State::Command;
    log_.Line("HANGUP NO CARRIER");
    Reply(Result::NoCarrier);
}

void HayesModem::Reply(Result result) {
    static const char* const verbal[] = {"OK",    "CONNECT",     "RING", "NO CARRIER",
                                         "ERROR", "NO DIALTONE", "BUSY", "NO ANSWER"};
    // Both tables are indexed by the Result value, so their order must follow the enum. The codes
    // skip 5: NO DIALTONE has index 5 but code 6.
    static const int numeric[] = {0, 1, 2, 3, 4, 6, 7, 8};
    const int index = static_cast<int>(result);
    if (quiet_) return;
    if (verbal_)
        ReplyText(verbal[index]);
    else {
        const std::string text = std::to_string(numeric[index]) + "\r";
        send_(std::vector<uint8_t>(text.begin(), text.end()));
        log_.Line("MODEM TX " + std::to_string(numeric[index]));
    }
}

void HayesModem::ReplyText(const std::string& text) {
    if (quiet_) return;
    std::string out;
    if (verbal_) {
        out = "\r\n" + text + "\r\n";
    } else {
        // Numeric form of the texts that have one.
        int code = 0;
        // In numeric form a connection is sent as 12 at 9600 and as 1 at other speeds.
        if (text.rfind("CONNECT", 0) == 0) code = options_.connectSpeed == 9600 ? 12 : 1;
        out = std::to_string(code) + "\r";
        if (text == "KRONT-EMU") out = "KRONT-EMU\r\n";
    }
    send_(std::vector<uint8_t>(out.begin(), out.end()));
    log_.Line("MODEM TX " + text);
}

}  // namespace emu
