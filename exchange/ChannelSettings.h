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
    int32_t CommNum = 1;                          // serial port, 1 = COM1
    int32_t BaudRate = 1200;                      // bits per second
    int32_t DialMode = 0;                         // 1 tone, 0 pulse
    int32_t ModemConnectTimeout = 120;            // s, modem connections and remote modem setup
    int32_t UseCalcHwTout = 1;                    // 1: the transport computes the read time-out
    int32_t NumOfTry = 5;                         // attempts per request
    int32_t ErrTimeout = 3;                       // s between attempts
    int32_t HardwareTout = 250;                   // ms, used when UseCalcHwTout is 0
    int32_t PollPeriodMs = 0;  // ms between the starts of polling passes; 0: no pause

    bool operator==(const ChannelSettings&) const = default;
};

// The range each number of the record may take; the channel window keeps
// its fields inside them.
struct SettingRange {
    int32_t min;
    int32_t max;
    int32_t Clamp(int64_t value) const {
        return static_cast<int32_t>(value < min ? min : value > max ? max : value);
    }
};
inline constexpr SettingRange kAttemptsRange{1, 99};
inline constexpr SettingRange kPauseRange{0, 3600};             // s
inline constexpr SettingRange kHardwareTimeoutRange{0, 60000};  // ms
inline constexpr SettingRange kModemTimeoutRange{1, 3600};      // s
inline constexpr SettingRange kPollPeriodRange{0, 3600000};     // ms

// The pause the worker keeps between the starts of two polling passes, in
// its range whatever the settings file holds (0: as fast as the meter answers).
int32_t PollPeriodMs(const ChannelSettings& settings);

// Room for the init string in a 260-byte connect buffer, with CR LF and the
// terminating zero.
inline constexpr std::size_t kInitStringRoom = 257;

// The init string as the transport gets it: followed by "\r\n"; a longer
// string is cut to kInitStringRoom so that the line end always reaches the modem.
std::string ModemInitLine(const std::string& initString);

// The values the engine hands to the transport, each in its range whatever
// the settings file holds (the stored values themselves are kept as they are).
// The read time-out: 0 (the transport computes it) when UseCalcHwTout is
// set, else HardwareTout.
int32_t ReadTimeoutMs(const ChannelSettings& settings);
int32_t AttemptsPerRequest(const ChannelSettings& settings);
int32_t PauseBetweenTriesMs(const ChannelSettings& settings);  // ErrTimeout s in ms
int32_t ModemConnectTimeoutS(const ChannelSettings& settings);

// Reads the ten keys, each with its default; nothing is checked.
// UseCalcHwTout is taken as the low byte of the stored integer.
ChannelSettings LoadChannelSettings(ISettingsStore& store);

// Writes the ten keys in the order CommNum, BaudRate, InitString, DialMode,
// ModemConnectTimeout, NumOfTry, ErrTimeout, UseCalcHwTout, HardwareTout,
// PollPeriodMs.
void SaveChannelSettings(ISettingsStore& store, const ChannelSettings& settings);
