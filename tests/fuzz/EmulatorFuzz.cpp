// The emulator on any byte stream, cut into pieces with pauses the input
// chooses: either its request framer and meter model, where every answer the
// meter gives is one the transport's checks accept for the request it
// answers, or its Hayes modem's command parser.
#include "emulator/DeviceModel.h"
#include "emulator/EventLog.h"
#include "emulator/HayesModem.h"
#include "emulator/Meter.h"
#include "emulator/RequestFramer.h"
#include "tests/fuzz/FuzzSupport.h"
#include "transport/Frame.h"

namespace {

void FeedModem(fuzz::Input& input) {
    asio::io_context io;  // never run: dialling and guard timers do not fire
    emu::EventLog log;
    emu::HayesModem modem(
        io, emu::ModemOptions{}, log, [](const std::vector<uint8_t>&) {},
        [](const uint8_t*, size_t, emu::HayesModem::Clock::time_point) {});
    emu::HayesModem::Clock::time_point now{};
    while (input.Left() > 0) {
        now += std::chrono::milliseconds(input.Byte() * 10);
        const std::string piece = input.Piece(64);
        modem.OnBytes(reinterpret_cast<const uint8_t*>(piece.data()), piece.size(), now);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::Input input(data, size);
    const uint8_t mode = input.Byte();
    if (mode & 2) {
        FeedModem(input);
        return 0;
    }
    const emu::Clock::time_point start{};  // a fixed clock: the same input, the same run
    emu::DeviceSettings settings;
    settings.firmware = mode & 1 ? 21 : 20;
    settings.frozen = true;
    emu::DeviceModel model(settings, start);
    emu::EventLog log;
    emu::Meter meter(model, emu::FaultPlan{}, log);
    emu::RequestFramer framer;

    emu::Clock::time_point now = start;
    std::vector<uint8_t> frame, dropped;
    while (input.Left() > 0) {
        now += std::chrono::milliseconds(input.Byte());
        const std::string piece = input.Piece(64);
        framer.Feed(reinterpret_cast<const uint8_t*>(piece.data()), piece.size(), now);
        while (framer.Next(frame, dropped) || !dropped.empty()) {
            dropped.clear();
            if (frame.empty()) continue;
            FUZZ_CHECK(frame.size() >= 4 && wire::CrcMatches(frame.data(), frame.size()));
            const emu::MeterOutput out = meter.OnFrame(frame.data(), frame.size(), now);
            if (out.answer) {
                const uint8_t* body = frame.data() + 1;
                const std::size_t bodySize = frame.size() - 3;
                FUZZ_CHECK(wire::CheckAnswer(out.bytes.data(), out.bytes.size(), frame[0], body,
                                             bodySize) == wire::AnswerCheck::Good);
            }
            frame.clear();
        }
    }
    return 0;
}
