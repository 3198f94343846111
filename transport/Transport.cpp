#include "transport/Transport.h"

#include "transport/Frame.h"
#include "transport/LibraryFolder.h"
#include "transport/ModemLine.h"
#include "transport/ModemReply.h"
#include "transport/PortMap.h"
#include "transport/ReadTimeout.h"
#include "transport/SerialLine.h"
#include "transport/TcpLine.h"
#include "transport/UdpLine.h"

#include <cstring>

namespace transport {
namespace {

constexpr size_t kTextBufferSize = 260;

// Reads up to the NUL or 260 bytes, whichever comes first, so a completely filled buffer needs no
// terminator. A null pointer gives an empty string.
std::string TextOf(const char* buffer) {
    return buffer ? std::string(buffer, ::strnlen(buffer, kTextBufferSize)) : std::string();
}

const char* CheckName(wire::AnswerCheck check) {
    switch (check) {
        case wire::AnswerCheck::BadCrc:
            return "неверная контрольная сумма";
        case wire::AnswerCheck::WrongAddress:
            return "ответил прибор с другим адресом";
        case wire::AnswerCheck::WrongLetter:
            return "код команды в ответе не совпадает с запросом";
        case wire::AnswerCheck::WrongLength:
            return "неверная длина ответа";
        case wire::AnswerCheck::Good:
            break;
    }
    return "";
}

}  // namespace

CTransport::CTransport() = default;

CTransport::~CTransport() {
    // Waits for a running operation to end before the line is taken down, here without the modem's
    // guard times.
    std::lock_guard lock(operation_);
    CloseLine(false);
}

// The object must have been made with new, as CreateTransport does; the pointer is dead after this
// call.
void CTransport::Release() { delete this; }

// The pointer refers to the member string, so a later failure can invalidate it. A successful call
// does not clear the text.
const char* CTransport::GetErrorText() { return errorText_.c_str(); }

// Returns the failure code 1, so that callers can store the text and leave in one statement.
int32_t CTransport::Fail(std::string text) {
    errorText_ = std::move(text);
    return 1;
}

void CTransport::Notify(const std::string& text, uint32_t kind, int32_t linkState) {
    if (events_) events_->OnMessage(text.c_str(), kind, linkState);
}

// 1 only while a dialled call is up; the other line types report 0 even when open.
int32_t CTransport::LinkState() const { return modem_ && modem_->CallUp() ? 1 : 0; }

// Takes no lock on purpose: the operation to be stopped holds it, and waiting for it would defeat
// the request.
int32_t CTransport::Abort() {
    wait_.RequestAbort();
    return 0;
}

// ---------------------------------------------------------------- Connect

int32_t CTransport::Connect(ConnectParams params) {
    std::lock_guard lock(operation_);
    // Drops an abort requested before this operation began; otherwise it would stop the new one at
    // once.
    wait_.ClearAbort();
    // The old line goes before the new parameters are checked, so a failed Connect leaves no line
    // open.
    if (line_) CloseLine(true);
    params_ = params;
    // The receiver of events is kept beyond this call and must stay valid while later operations
    // can report to it.
    events_ = params.events;
    // A new connection attempt, even one that fails, ends the story of the line lost before.
    lostText_.clear();
    switch (params.type) {
        case kConnectionDirect:
            return OpenDirect(params);
        case kConnectionModem:
            return OpenModem(params);
        case kConnectionUdp:
            return OpenUdp(params);
        case kConnectionTcp:
            return OpenTcp(params);
        case kConnectionRemoteModem:
            return SetUpRemoteModem(params);
        default:
            return Fail("Неизвестный тип соединения: " + std::to_string(params.type));
    }
}

std::string CTransport::PortPath(int comNumber, std::string& problem) const {
    const TransportIni ini = ReadTransportIni();
    problem = ini.problem;
    return wire::ResolvePortPath(ini.text, comNumber);
}

std::unique_ptr<SerialLine> CTransport::OpenSerialPort(const ConnectParams& p) {
    if (p.port < 1) {
        Fail("Недопустимый номер порта: COM" + std::to_string(p.port));
        return nullptr;
    }
    // A port map that could not be read may name another device for this
    // port: the default one is not opened in its place.
    std::string problem;
    const std::string path = PortPath(p.port, problem);
    if (!problem.empty()) {
        Fail(problem);
        return nullptr;
    }
    auto serial = std::make_unique<SerialLine>(wait_, p.port, path);
    std::string error;
    if (!serial->Open(p.speed, error)) {
        Fail(error);
        return nullptr;
    }
    return serial;
}

int32_t CTransport::OpenDirect(const ConnectParams& p) {
    auto serial = OpenSerialPort(p);
    if (!serial) return 1;  // Fail has set the text
    // The name is needed before the move below, which leaves `serial` null.
    Notify("Порт " + serial->Name() + " открыт", kMsgProgress, 0);
    line_ = std::move(serial);
    return 0;
}

int32_t CTransport::OpenModem(const ConnectParams& p) {
    auto serial = OpenSerialPort(p);
    if (!serial) return 1;  // Fail has set the text
    std::string error;
    auto modem = std::make_unique<ModemLine>(wait_, std::move(serial));
    ModemLine::DialRequest request;
    request.initString = TextOf(p.text1);
    request.phone = TextOf(p.text2);
    // Mode 1 alone selects tone dialling.
    request.tone = p.dialMode == 1;
    request.connectTimeoutS = p.connectTimeoutS;
    Notify("Набор номера " + request.phone, kMsgProgress, 0);
    std::string connectText;
    modem->Dial(request, error, connectText);
    // Success is judged by the state of the call, not by the value Dial returns. On failure the
    // local modem object is destroyed here, and the serial port it owns is closed with it.
    if (!modem->CallUp()) return Fail(error);
    Notify("Соединение установлено: " + connectText, kMsgLinkState, 1);
    // modem_ does not own anything: it points at the object held by line_ and gives access to the
    // calls that only a modem has. It must be taken before the move and is null for other line
    // types.
    modem_ = modem.get();
    line_ = std::move(modem);
    return 0;
}

bool CTransport::ParseAddress(const ConnectParams& p, asio::ip::address& address,
                              std::string& error) {
    const std::string text = TextOf(p.text1);
    std::error_code ec;
    // Accepts numeric addresses only; host names are not looked up.
    address = asio::ip::make_address(text, ec);
    if (ec) {
        error = "Недопустимый IP-адрес: \"" + text + "\"";
        return false;
    }
    // The range check makes the later cast to 16 bits exact; 65536 would otherwise turn into 0.
    if (p.port < 1 || p.port > 65535) {
        error = "Недопустимый IP-порт " + std::to_string(p.port) + " для адреса " + text;
        return false;
    }
    return true;
}

int32_t CTransport::OpenUdp(const ConnectParams& p) {
    asio::ip::address address;
    std::string error;
    if (!ParseAddress(p, address, error)) return Fail(error);
    auto udp = std::make_unique<UdpLine>(wait_, address, static_cast<uint16_t>(p.port));
    if (!udp->Open(error)) return Fail(error);
    Notify("Линия " + udp->Name() + " открыта", kMsgProgress, 0);
    line_ = std::move(udp);
    return 0;
}

int32_t CTransport::OpenTcp(const ConnectParams& p) {
    asio::ip::address address;
    std::string error;
    if (!ParseAddress(p, address, error)) return Fail(error);
    auto tcp = std::make_unique<TcpLine>(wait_, address, static_cast<uint16_t>(p.port));
    // At least one second is allowed, since zero or a negative value would give a deadline that
    // has already passed.
    const auto deadline = Clock::now() + std::chrono::seconds(std::max(1, p.connectTimeoutS));
    if (tcp->Open(deadline, error) != WaitResult::Done) return Fail(error);
    Notify("Соединение " + tcp->Name() + " установлено", kMsgProgress, 0);
    line_ = std::move(tcp);
    return 0;
}

// Sends one initialisation command and lets the port go again. line_ stays empty, so an Exchange
// after this type of connection reports that no line is open.
int32_t CTransport::SetUpRemoteModem(const ConnectParams& p) {
    const auto port = OpenSerialPort(p);
    if (!port) return 1;  // Fail has set the text
    SerialLine& serial = *port;
    std::string command = TextOf(p.text1);
    // The modem acts on a command when it sees CR: "ATS0=1" is sent as "ATS0=1\r", while a text
    // that already contains a CR is left alone.
    if (command.find('\r') == std::string::npos) command += "\r";
    ModemCommander modem(serial);
    const auto deadline = Clock::now() + std::chrono::seconds(std::max(1, p.connectTimeoutS));
    const ModemAnswer answer = modem.Command(command, deadline);
    // The messages below can still use the name, as it is built from the stored number and path
    // and not from the open port.
    serial.Close();
    // The order of the checks matters: the error counts only if the wait finished, and the modem's
    // result only if there was no error either.
    if (answer.wait == WaitResult::TimedOut)
        return Fail("Модем на порту " + serial.Name() +
                    " не ответил на строку инициализации: истёк тайм-аут (" +
                    std::to_string(std::max(1, p.connectTimeoutS)) + " с)");
    if (answer.wait == WaitResult::Aborted)
        return Fail("Настройка модема на порту " + serial.Name() + " прервана");
    if (answer.error) return Fail("Ошибка порта " + serial.Name() + ": " + answer.error.message());
    if (answer.result != wire::ModemResult::Ok)
        return Fail("Модем на порту " + serial.Name() + " не принял строку инициализации: " +
                    ModemResultName(answer.result, answer.text));
    Notify("Модем на порту " + serial.Name() + " настроен", kMsgProgress, 0);
    return 0;
}

// ---------------------------------------------------------------- Close

int32_t CTransport::Close() {
    std::lock_guard lock(operation_);
    wait_.ClearAbort();
    // Closing with no line open is a success and sends no event.
    if (!line_) return 0;
    CloseLine(true);
    Notify("Линия закрыта", kMsgLineClosed, 0);
    return 0;
}

void CTransport::CloseLine(bool graceful) {
    leftover_.clear();
    late_.Forget();
    if (modem_) modem_->HangUp(graceful);
    modem_ = nullptr;
    line_.reset();
}

int32_t CTransport::LoseLine(const std::string& text) {
    // The line is closed before the event goes out, so a receiver that asks for the link state
    // gets 0.
    CloseLine(false);
    // Kept so that later exchanges can name the cause until the next Connect.
    lostText_ = text;
    Notify(text, kMsgLineLost, 0);
    return Fail(text);
}

// ---------------------------------------------------------------- Exchange

std::string CTransport::AddressText(uint8_t address) const {
    return "прибор с адресом " + std::to_string(address) + " (линия " +
           (line_ ? line_->Name() : "") + ")";
}

int32_t CTransport::ReadTimeoutFor(const uint8_t* body, size_t bodySize) const {
    // A positive value from the caller wins. Otherwise the time is worked out for the longest
    // possible answer to this request, so a long but valid answer is not cut off.
    if (params_.readTimeoutMs > 0) return params_.readTimeoutMs;
    return wire::ComputeReadTimeoutMs(params_.type, params_.speed, bodySize + 3,
                                      wire::LongestAnswerLength(body, bodySize));
}

int32_t CTransport::Exchange(ExchangeParams p) {
    std::lock_guard lock(operation_);
    wait_.ClearAbort();
    if (!p.request || p.requestLength < static_cast<int32_t>(wire::kReadBodySize) ||
        p.requestLength > 4096)
        return Fail("Недопустимый запрос: длина " + std::to_string(p.requestLength) + " байт");
    if (!p.answer || p.answerCapacity <= 0 || !p.answerLength)
        return Fail("Недопустимый буфер для ответа прибора");
    if (p.address < 0 || p.address > 255)
        return Fail("Недопустимый сетевой адрес прибора: " + std::to_string(p.address));
    if (!line_ || !line_->IsOpen()) {
        if (!lostText_.empty()) return Fail(lostText_ + ". Нужно установить соединение заново");
        return Fail("Линия связи не открыта");
    }
    const uint8_t address = static_cast<uint8_t>(p.address);
    const size_t bodySize = static_cast<size_t>(p.requestLength);
    wire::BuildRequestFrame(address, p.request, bodySize, frame_);
    const std::vector<uint8_t>& frame = frame_;
    const int32_t timeoutMs = ReadTimeoutFor(p.request, bodySize);
    const int32_t attempts = std::max(1, p.attempts);
    TryOutcome last;
    // Tries whose answers have not come back, and when the last went out
    // (read only while some are out).
    int unanswered = 0;
    bool anySent = false;
    Clock::time_point lastSent{};
    const auto keepUnanswered = [&] {
        if (!anySent) return;  // an exchange that sent nothing leaves the old ones expected
        if (unanswered == 0) return late_.Expect(p.request, bodySize, 0, {});
        const auto tryEnd = std::max(Clock::now(), lastSent + std::chrono::milliseconds(timeoutMs));
        late_.Expect(p.request, bodySize, unanswered,
                     tryEnd + std::chrono::milliseconds(timeoutMs));
    };
    DropLateAnswers(last);  // sets last to Aborted or LineLost when it fails
    for (int32_t attempt = 1; last.result != TryResult::Aborted &&
                              last.result != TryResult::LineLost && attempt <= attempts;
         ++attempt) {
        if (attempt > 1 && p.pauseMs > 0 && !wait_.Sleep(std::chrono::milliseconds(p.pauseMs))) {
            last.result = TryResult::Aborted;
            break;
        }
        // The user sees a slow line working, not standing still, and the
        // engine counts the tries: the value is this try's number.
        if (attempt > 1)
            Notify("Попытка " + std::to_string(attempt) + " из " + std::to_string(attempts),
                   kMsgProgress, attempt);
        last = TryOnce(frame, p.request, bodySize, address, timeoutMs);
        if (last.result != TryResult::Answer || !leftover_.empty()) late_.TryLeftInput();
        if (last.sent) {
            anySent = true;
            ++unanswered;
        }
        if (last.frameArrived && unanswered > 0) --unanswered;
        if (last.sent && unanswered > 0) lastSent = Clock::now();
        if (last.result == TryResult::Answer) {
            keepUnanswered();
            const size_t length = last.frame.size() - wire::kCrcSize;
            if (length > static_cast<size_t>(p.answerCapacity))
                return Fail("Ответ прибора (" + std::to_string(length) +
                            " байт) не помещается в буфер (" + std::to_string(p.answerCapacity) +
                            " байт)");
            std::memcpy(p.answer, last.frame.data(), length);
            *p.answerLength = static_cast<int32_t>(length);
            answerRoom_ = std::move(last.frame);
            return 0;
        }
        if (last.result != TryResult::Discarded && last.result != TryResult::TimedOut) break;
    }
    keepUnanswered();
    // A time-out's partial answer is the start of what the drop awaits.
    if (last.result == TryResult::TimedOut) leftover_ = std::move(last.frame);
    switch (last.result) {
        case TryResult::Aborted:
            if (modem_) {
                CloseLine(false);
                Notify("Связь разорвана", kMsgLineClosed, 0);
            }
            return Fail("Обмен с прибором прерван");
        case TryResult::LineLost:
            return LoseLine(last.reason);
        case TryResult::LineError:
            CloseLine(false);
            return Fail(last.reason);
        case TryResult::TimedOut:
            return Fail("Нет ответа: " + AddressText(address) + " не ответил за " +
                        std::to_string(timeoutMs) + " мс (тайм-аут" +
                        (last.reason.empty() ? "" : ", " + last.reason) +
                        "), попыток: " + std::to_string(attempts));
        default:
            return Fail("Ответ отброшен: " + AddressText(address) + ": " + last.reason +
                        ", попыток: " + std::to_string(attempts));
    }
}

bool CTransport::DropLateAnswers(TryOutcome& outcome) {
    if (!late_.Pending()) return true;
    std::vector<uint8_t> seen;
    const WaitResult dropped = late_.Drain(*line_, leftover_, seen);
    if (modem_ && wire::ContainsNoCarrier(seen.data(), seen.size())) {
        outcome.result = TryResult::LineLost;
        outcome.reason = "Связь через " + line_->Name() + " потеряна: NO CARRIER";
        return false;
    }
    if (dropped != WaitResult::Aborted) return true;
    outcome.result = TryResult::Aborted;
    return false;
}

CTransport::TryOutcome CTransport::TryOnce(const std::vector<uint8_t>& frame, const uint8_t* body,
                                           size_t bodySize, uint8_t address, int32_t timeoutMs) {
    TryOutcome outcome;
    std::vector<uint8_t> stale = std::move(leftover_);
    leftover_.clear();
    // Bytes a serial line picks up unasked are looked for before every try;
    // on a line that carries answers alone, only when a try may have left some.
    if (!line_->InputOnlyAnswers() || late_.InputMayWait()) {
        const std::vector<uint8_t> arrived = line_->TakeStaleInput();
        stale.insert(stale.end(), arrived.begin(), arrived.end());
        late_.InputTaken();
    }
    if (modem_ && wire::ContainsNoCarrier(stale.data(), stale.size())) {
        outcome.result = TryResult::LineLost;
        outcome.reason = "Связь через " + line_->Name() + " потеряна: NO CARRIER";
        return outcome;
    }
    const int32_t writeMs = wire::LineTimeMs(params_.speed, frame.size()) + 1000;
    const IoOutcome sent = line_->Send(frame, Clock::now() + std::chrono::milliseconds(writeMs));
    // An aborted send may have put (part of) the frame on the line already.
    outcome.sent = sent.Ok() || sent.transferred > 0;
    if (sent.wait == WaitResult::Aborted) {
        outcome.result = TryResult::Aborted;
        return outcome;
    }
    if (!sent.Ok()) {
        const bool lost = sent.wait == WaitResult::Done && line_->IsLineLost(sent.error);
        outcome.result = lost ? TryResult::LineLost : TryResult::LineError;
        outcome.reason = "Ошибка передачи по линии " + line_->Name() + ": " +
                         (sent.wait == WaitResult::TimedOut ? std::string("тайм-аут передачи")
                                                            : sent.error.message());
        return outcome;
    }
    if (events_) events_->OnActivity1(0, 0);
    TryOutcome answer =
        ReadAnswer(body, bodySize, address, Clock::now() + std::chrono::milliseconds(timeoutMs));
    answer.sent = true;
    return answer;
}

CTransport::TryOutcome CTransport::ReadAnswer(const uint8_t* body, size_t bodySize, uint8_t address,
                                              Clock::time_point deadline) {
    TryOutcome outcome;
    const uint8_t letter = wire::BodyLetter(body, bodySize);
    std::vector<uint8_t> buffer = std::move(answerRoom_), raw;
    buffer.clear();
    std::vector<uint8_t>& chunk = chunk_;
    for (;;) {
        const IoOutcome got = line_->Receive(chunk, deadline);
        if (got.wait == WaitResult::TimedOut) {
            outcome.result = TryResult::TimedOut;
            if (!buffer.empty())
                outcome.reason = "получено неполных " + std::to_string(buffer.size()) + " байт";
            outcome.frame = std::move(buffer);
            return outcome;
        }
        if (got.wait == WaitResult::Aborted) {
            outcome.result = TryResult::Aborted;
            return outcome;
        }
        if (got.error) {
            if (line_->IsLineLost(got.error)) {
                outcome.result = TryResult::LineLost;
                outcome.reason = "Связь по линии " + line_->Name() + " потеряна: " +
                                 (got.error == asio::error::eof
                                      ? std::string("соединение закрыто удалённой стороной")
                                      : got.error.message());
            } else if (line_->IsDatagram()) {
                outcome.result = TryResult::Discarded;  // e.g. port unreachable: try again
                outcome.reason = "ошибка приёма (" + got.error.message() + ")";
            } else {
                outcome.result = TryResult::LineError;
                outcome.reason =
                    "Ошибка приёма по линии " + line_->Name() + ": " + got.error.message();
            }
            return outcome;
        }
        if (line_->IsDatagram()) {
            if (events_) events_->OnActivity2(0, 0);
            buffer = chunk;
            outcome.frameArrived = true;
        } else {
            if (modem_) raw.insert(raw.end(), chunk.begin(), chunk.end());
            buffer.insert(buffer.end(), chunk.begin(), chunk.end());
            buffer.erase(buffer.begin(),
                         buffer.begin() + static_cast<long>(wire::LeadingNoise(
                                              buffer.data(), buffer.size(), letter)));
            const size_t need = buffer.size() >= 3
                                    ? wire::ExpectedAnswerLength(body, bodySize, buffer.data())
                                    : SIZE_MAX;
            if (buffer.size() < need) {
                if (modem_ && wire::ContainsNoCarrier(raw.data(), raw.size())) {
                    outcome.result = TryResult::LineLost;
                    outcome.reason = "Связь через " + line_->Name() + " потеряна: NO CARRIER";
                    return outcome;
                }
                continue;
            }
            // What came after the answer (a modem's NO CARRIER, say) is judged by the next
            // exchange.
            leftover_.assign(buffer.begin() + static_cast<long>(need), buffer.end());
            buffer.resize(need);
            outcome.frameArrived = true;
            if (events_) events_->OnActivity2(0, 0);
        }
        const wire::AnswerCheck check =
            wire::CheckAnswer(buffer.data(), buffer.size(), address, body, bodySize);
        if (check == wire::AnswerCheck::Good) {
            outcome.result = TryResult::Answer;
            outcome.frame = std::move(buffer);
        } else {
            outcome.result = TryResult::Discarded;
            outcome.reason = CheckName(check);
        }
        return outcome;
    }
}

}  // namespace transport

// Exceptions must not leave a function with C linkage that other modules call, so a failed
// construction is reported as null. The object is given back through Release.
extern "C" TALVIK_TRANSPORT_EXPORT ITransport* CreateTransport() {
    try {
        return new transport::CTransport();
    } catch (...) {
        return nullptr;
    }
}
