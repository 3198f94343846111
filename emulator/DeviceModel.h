// The meter itself: parameter values that live (flow, ADC code, totals,
// running time), settings, password access, and the answer to one request body.
#pragma once

#include "emulator/Catalogue.h"

#include "abi/AnswerCodes.h"

#include <chrono>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace emu {

using Clock = std::chrono::steady_clock;

// A reply without an error code; the others are the AnswerCode values.
inline constexpr uint8_t kOk = 0;

struct DeviceSettings {
    int address = 1;
    int firmware = 21;
    uint32_t password = 12;
    int accessSeconds = 600;  // how long a password grants access
    int accessWrites = 0;     // how many protected writes it grants (0: no limit)
    bool frozen = false;      // values do not change with time
};

struct DeviceReply {
    uint8_t code = kOk;
    std::vector<uint8_t> value;  // the data bytes (also sent with code 1)
    std::string note;            // what happened, for the log
};

class DeviceModel {
public:
    DeviceModel(const DeviceSettings& settings, Clock::time_point start);

    // Sets a value from the command line; false with `error` when it cannot.
    bool SetFromText(uint16_t number, const std::string& text, std::string& error);

    // Answers one request body at `now`.
    DeviceReply Handle(const uint8_t* body, size_t size, Clock::time_point now);

    // The value's bytes as a read would send them.
    std::vector<uint8_t> Encode(const ParamInfo& param, Clock::time_point now);

    // A stored setting's number, and putting one back (the revert fault).
    double Stored(uint16_t number) const {
        const auto found = numbers_.find(number);
        return found == numbers_.end() ? 0 : found->second;
    }
    void Store(uint16_t number, double value) { numbers_[number] = value; }

    int Address() const { return address_; }
    int Firmware() const { return settings_.firmware; }
    bool HasAccess(Clock::time_point now) const;

    // "number value" lines of every parameter, for the state dump.
    std::vector<std::string> Dump(Clock::time_point now);

private:
    void Advance(Clock::time_point now);
    double FlowAt(Clock::time_point now) const;
    double AdcFor(double flow) const;
    DeviceReply Read(const ParamInfo& param, const uint8_t* body, size_t size,
                     Clock::time_point now);
    DeviceReply Write(const ParamInfo& param, const uint8_t* body, size_t size,
                      Clock::time_point now);
    double TotalUnitLitres() const;
    std::string ValueText(const ParamInfo& param, Clock::time_point now);

    DeviceSettings settings_;
    int address_;
    Clock::time_point start_;
    Clock::time_point lastAdvance_;
    std::map<uint16_t, double> numbers_;  // stored values of the numeric parameters
    std::string buildDate_;
    bool flowFixed_ = false, adcFixed_ = false;
    double litresForward_ = 0, litresReverse_ = 0;  // the totals, in litres
    double minutesBase_ = 0;
    int64_t clockOffsetS_ = 0;  // meter clock minus host clock, from time stamps
    Clock::time_point accessUntil_{};
    int accessWritesLeft_ = 0;
};

}  // namespace emu
