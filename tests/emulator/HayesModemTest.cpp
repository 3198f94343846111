// The emulated modem's command parser: numbers from the line, however long.
#include "emulator/HayesModem.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Feeds one command line and returns what the modem sent back (echo included).
std::string Answer(const std::string& command) {
    asio::io_context io;
    emu::EventLog log;
    std::string sent;
    emu::HayesModem modem(
        io, emu::ModemOptions{}, log,
        [&](const std::vector<uint8_t>& bytes) { sent.append(bytes.begin(), bytes.end()); },
        [](const uint8_t*, size_t, emu::HayesModem::Clock::time_point) {});
    modem.OnBytes(reinterpret_cast<const uint8_t*>(command.data()), command.size(),
                  emu::HayesModem::Clock::now());
    return sent;
}

struct NumberCase {
    const char* command;
    const char* answer;
};

TEST(HayesModemTest, ParameterNumbersAboveAByteAreAnErrorWithoutOverflow) {
    const NumberCase cases[] = {
        {"ATE1\r", "ATE1\r\r\nOK\r\n"},
        {"ATS0=255\r", "ATS0=255\r\r\nOK\r\n"},
        {"ATS0=256\r", "ATS0=256\r\r\nERROR\r\n"},
        // 2^32: wraps to 0 in 32-bit arithmetic, which would turn the echo off.
        {"ATE4294967296\r", "ATE4294967296\r\r\nERROR\r\n"},
        {"ATE9999999999\r", "ATE9999999999\r\r\nERROR\r\n"},
        {"ATE99999999999999999999999999999999V1\r",
         "ATE99999999999999999999999999999999V1\r\r\nERROR\r\n"},
    };
    for (const NumberCase& c : cases) EXPECT_EQ(Answer(c.command), c.answer) << c.command;
}

}  // namespace
