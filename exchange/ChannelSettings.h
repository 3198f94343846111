// How the computer's own end of the line is driven: port, speed, local
// modem, attempts and time-outs. Stored in section "Settings\CommPort".
#pragma once

#include "exchange/SettingsStore.h"

#include <cstddef>
#include <cstdint>
#include <string>

inline constexpr const char* kChannelSection = "Settings\\CommPort";
inline constexpr const char* kDefaultInitString = "AT&FL1E0V1&D2X4S7=120S10=90";

struct ChannelSettings {
    std::string InitString = kDefaultInitString;  // local modem init, without a line end
    int32_t CommNum = 1;                // serial port, 1 = COM1
    int32_t BaudRate = 1200;            // bits per second
    int32_t DialMode = 0;               // 1 tone, 0 pulse
    int32_t ModemConnectTimeout = 120;  // s, modem connections and remote modem setup
    int32_t UseCalcHwTout = 1;          // 1: the transport computes the read time-out
    int32_t NumOfTry = 5;               // attempts per request
    int32_t ErrTimeout = 3;             // s between attempts
    int32_t HardwareTout = 250;         // ms, used when UseCalcHwTout is 0

    bool operator==(const ChannelSettings&) const = default;
};

// Room for the init string in a 260-byte connect buffer, with CR LF and the
// terminating zero.
inline constexpr std::size_t kInitStringRoom = 257;

// The init string as the transport gets it: followed by "\r\n"; a longer
// string is cut to kInitStringRoom so that the line end always reaches the modem.
std::string ModemInitLine(const std::string& initString);

// The read time-out handed to the transport: 0 (the transport computes it)
// when UseCalcHwTout is set, else HardwareTout.
int32_t ReadTimeoutMs(const ChannelSettings& settings);

// Reads the nine keys, each with its default; nothing is checked.
// UseCalcHwTout is taken as the low byte of the stored integer.
ChannelSettings LoadChannelSettings(ISettingsStore& store);

// Writes the nine keys in the order CommNum, BaudRate, InitString, DialMode,
// ModemConnectTimeout, NumOfTry, ErrTimeout, UseCalcHwTout, HardwareTout.
void SaveChannelSettings(ISettingsStore& store, const ChannelSettings& settings);
