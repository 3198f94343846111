/*
 * Runs a call over a serial port that a modem is attached to. Dial sends the initialisation string
 * and then the number, each through a ModemCommander that waits for a final result line. Once the
 * modem reports a connection, Send and Receive pass straight through to the port. HangUp ends the
 * call and closes the port; failed dialling and the destructor go through it too.
 */
#include "transport/ModemLine.h"

#include <thread>

namespace transport {

using wire::ModemResult;

ModemAnswer ModemCommander::Command(const std::string& command, Clock::time_point deadline) {
    // Leftover text and unread input are dropped before sending, or an old result line could be
    // taken for the answer to this command.
    scanner_.Clear();
    serial_.TakeStaleInput();
    ModemAnswer answer;
    const std::vector<uint8_t> bytes(command.begin(), command.end());
    const IoOutcome sent = serial_.Send(bytes, deadline);
    // Callers must look at both `wait` and `error`: a port failure can arrive as Done with an
    // error set.
    if (!sent.Ok()) {
        answer.wait = sent.wait;
        answer.error = sent.error;
        return answer;
    }
    return Await(deadline);
}

ModemAnswer ModemCommander::Await(Clock::time_point deadline) {
    ModemAnswer answer;
    std::vector<uint8_t> chunk;
    for (;;) {
        ModemResult result;
        std::string text;
        // The scanner is emptied before more input is read, because one chunk may hold several
        // lines. Results that are not final are skipped, and the wait goes on to the same
        // deadline.
        while (scanner_.Next(result, text)) {
            if (wire::IsFinalResult(result)) {
                answer.result = result;
                answer.text = text;
                return answer;
            }
        }
        const IoOutcome got = serial_.Receive(chunk, deadline);
        if (!got.Ok()) {
            answer.wait = got.wait;
            answer.error = got.error;
            return answer;
        }
        scanner_.Feed(chunk.data(), chunk.size());
    }
}

std::string ModemResultName(ModemResult result, const std::string& text) {
    switch (result) {
        case ModemResult::Ok:
            return "OK";
        case ModemResult::Connect:
            return text.empty() ? "CONNECT" : text;
        case ModemResult::Ring:
            return "RING";
        case ModemResult::NoCarrier:
            return "NO CARRIER (нет несущей)";
        case ModemResult::Error:
            return "ERROR (ошибка команды)";
        case ModemResult::NoDialtone:
            return "NO DIALTONE (нет гудка в линии)";
        case ModemResult::Busy:
            return "BUSY (занято)";
        case ModemResult::NoAnswer:
            return "NO ANSWER (нет ответа)";
        case ModemResult::None:
            break;
    }
    // An unrecognised result is shown by the modem's own text.
    return text;
}

ModemLine::ModemLine(IoWait& wait, std::unique_ptr<SerialLine> serial)
    : wait_(wait), serial_(std::move(serial)) {}

// No escape sequence is sent here, so destruction does not wait for the guard times.
ModemLine::~ModemLine() { HangUp(false); }

std::string ModemLine::Name() const { return "модем на порту " + serial_->Name(); }

WaitResult ModemLine::Dial(const DialRequest& request, std::string& error,
                           std::string& connectText) {
    ModemCommander modem(*serial_);
    const auto commandDeadline = [&] {
        // A timeout of 0 or less counts as one second, and a short connection timeout also
        // shortens the wait for the initialisation.
        auto limit = std::chrono::seconds(std::max(1, request.connectTimeoutS));
        return Clock::now() + std::min<Clock::duration>(kCommandTimeout, limit);
    };
    std::string init = request.initString;
    if (init.empty())
        init = "AT\r";
    else if (init.find('\r') == std::string::npos)
        init += "\r";
    ModemAnswer answer = modem.Command(init, commandDeadline());
    // The modem answered but refused. The return value is still Done, so callers must check
    // `error` to tell this from a connection.
    if (answer.wait == WaitResult::Done && !answer.error && answer.result != ModemResult::Ok) {
        error = "Модем на порту " + serial_->Name() +
                " не принял строку инициализации: " + ModemResultName(answer.result, answer.text);
        HangUp(false);
        return WaitResult::Done;
    }
    if (answer.wait == WaitResult::Done && !answer.error) {
        const std::string dial = std::string(request.tone ? "ATDT" : "ATDP") + request.phone + "\r";
        // The connection timeout starts afresh here; time spent on the initialisation is not
        // deducted.
        const auto connectDeadline =
            Clock::now() + std::chrono::seconds(std::max(1, request.connectTimeoutS));
        answer = modem.Command(dial, connectDeadline);
        if (answer.wait == WaitResult::Done && !answer.error) {
            if (answer.result == ModemResult::Connect) {
                // Lets a later graceful HangUp know that there is a call to escape from.
                callUp_ = true;
                connectText = answer.text;
                return WaitResult::Done;
            }
            error = "Не удалось установить связь с номером " + request.phone +
                    " через модем на порту " + serial_->Name() + ": модем ответил " +
                    ModemResultName(answer.result, answer.text);
            HangUp(false);
            return WaitResult::Done;
        }
    }
    if (answer.wait == WaitResult::TimedOut)
        error = "Модем на порту " + serial_->Name() + " не ответил: истёк тайм-аут соединения";
    else if (answer.wait == WaitResult::Aborted)
        error = "Соединение через модем на порту " + serial_->Name() + " прервано";
    else
        error =
            "Ошибка порта " + serial_->Name() + " при работе с модемом: " + answer.error.message();
    if (answer.wait != WaitResult::Done) {
        // A carriage return stops a modem that is still dialling.
        serial_->Send({'\r'}, Clock::now() + std::chrono::milliseconds(50));
    }
    HangUp(false);
    // A port failure has `wait` at Done; it is returned as TimedOut so that it does not pass for a
    // completed dialogue.
    return answer.wait == WaitResult::Done ? WaitResult::TimedOut : answer.wait;
}

void ModemLine::HangUp(bool graceful) {
    if (graceful && callUp_ && serial_->IsOpen()) {
        ModemCommander modem(*serial_);
        // The escape sequence needs silence on both sides, or the modem takes the pluses for data.
        // An Abort during this pause skips the rest of the dialogue and goes straight to closing
        // the port.
        if (wait_.Sleep(kGuardTime)) {
            // Taken before the send, so the trailing guard time and the wait for OK count from the
            // same moment.
            const auto escaped = Clock::now();
            const IoOutcome sent =
                serial_->Send({'+', '+', '+'}, escaped + std::chrono::milliseconds(500));
            // The modem answers OK only after the trailing guard time.
            ModemAnswer ok;
            if (sent.Ok()) ok = modem.Await(escaped + kGuardTime + std::chrono::milliseconds(1500));
            const auto guardLeft = escaped + kGuardTime - Clock::now();
            // A port that fails now (the modem gone) is only closed.
            bool go = sent.Ok() && ok.wait != WaitResult::Aborted && !ok.error;
            // If the reply came early, the rest of the guard time is still waited out. The extra
            // millisecond makes up for the cast rounding down. A missing OK does not stop the
            // hang-up command; an Abort or a port error does.
            if (go && guardLeft > Clock::duration::zero())
                go = wait_.Sleep(std::chrono::duration_cast<std::chrono::milliseconds>(guardLeft) +
                                 std::chrono::milliseconds(1));
            if (go) modem.Command("ATH\r", Clock::now() + std::chrono::milliseconds(2000));
        }
    }
    callUp_ = false;
    // A repeated call finds the port closed and does nothing more. DTR is dropped first, as it can
    // no longer be set after Close.
    if (serial_->IsOpen()) {
        serial_->SetDtr(false);
        serial_->Close();
    }
}

IoOutcome ModemLine::Send(const std::vector<uint8_t>& bytes, Clock::time_point deadline) {
    return serial_->Send(bytes, deadline);
}

IoOutcome ModemLine::Receive(std::vector<uint8_t>& chunk, Clock::time_point deadline) {
    return serial_->Receive(chunk, deadline);
}

std::vector<uint8_t> ModemLine::TakeStaleInput() { return serial_->TakeStaleInput(); }

}  // namespace transport
