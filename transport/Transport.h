// The transport object handed out by CreateTransport. Each object owns its
// own io_context and line; nothing is shared between objects.
#pragma once

#include "abi/ITransport.h"
#include "transport/IoWait.h"
#include "transport/LateAnswers.h"
#include "transport/Line.h"

#include <asio.hpp>

#include <memory>
#include <mutex>
#include <string>

namespace transport {

class ModemLine;
class SerialLine;

class CTransport final : public ITransport {
public:
    CTransport();
    ~CTransport();

    int32_t Reserved0() override { return 0; }
    int32_t Reserved1() override { return 0; }
    void Release() override;
    int32_t Connect(ConnectParams params) override;
    int32_t Close() override;
    int32_t Abort() override;
    const char* GetErrorText() override;
    int32_t Exchange(ExchangeParams params) override;

private:
    enum class TryResult { Answer, Discarded, TimedOut, Aborted, LineLost, LineError };
    struct TryOutcome {
        TryResult result = TryResult::TimedOut;
        std::vector<uint8_t> frame;  // the answer; a time-out's partial bytes
        std::string reason;
        bool sent = false;          // the request may have reached the meter
        bool frameArrived = false;  // a whole frame came back (taken or discarded)
    };

    int32_t Fail(std::string text);
    void Notify(const std::string& text, uint32_t kind, int32_t linkState);
    int32_t LinkState() const;

    // The COM port of p opened at its speed; nullptr after Fail.
    std::unique_ptr<SerialLine> OpenSerialPort(const ConnectParams& p);
    int32_t OpenDirect(const ConnectParams& p);
    int32_t OpenModem(const ConnectParams& p);
    int32_t OpenUdp(const ConnectParams& p);
    int32_t OpenTcp(const ConnectParams& p);
    int32_t SetUpRemoteModem(const ConnectParams& p);
    bool ParseAddress(const ConnectParams& p, asio::ip::address& address, std::string& error);
    // problem: why Transport.ini was refused, empty when it was not.
    std::string PortPath(int comNumber, std::string& problem) const;
    void CloseLine(bool graceful);
    int32_t LoseLine(const std::string& text);

    TryOutcome TryOnce(const std::vector<uint8_t>& frame, const uint8_t* body, size_t bodySize,
                       uint8_t address, int32_t timeoutMs);
    TryOutcome ReadAnswer(const uint8_t* body, size_t bodySize, uint8_t address,
                          Clock::time_point deadline);
    int32_t ReadTimeoutFor(const uint8_t* body, size_t bodySize) const;
    std::string AddressText(uint8_t address) const;
    // Before a new request: drops what the last exchange's tries may still
    // get back; false (with `outcome` set) when the wait was aborted or the
    // modem call dropped meanwhile.
    bool DropLateAnswers(TryOutcome& outcome);

    asio::io_context io_;
    IoWait wait_{io_};
    std::mutex operation_;  // Connect, Close and Exchange never overlap
    std::unique_ptr<Line> line_;
    ModemLine* modem_ = nullptr;  // line_ when it is a modem call
    ConnectParams params_{};
    ITransportEvents* events_ = nullptr;
    std::vector<uint8_t> leftover_;  // bytes that followed the last answer
    // Room kept from one exchange to the next: the request frame, the
    // line's last read and the last answer taken.
    std::vector<uint8_t> frame_, chunk_, answerRoom_;
    LateAnswers late_;      // answers of the last exchange still out
    std::string lostText_;  // why the line is gone, until the next Connect
    std::string errorText_;
};

}  // namespace transport
