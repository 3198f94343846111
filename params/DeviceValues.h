// The meter's last known values, one field per stored catalogue parameter,
// each in its stored type. The comment gives the parameter number.
#pragma once

#include <cstdint>
#include <string>

namespace params {

// Longest build-date text kept (parameter 80); longer answers are cut.
inline constexpr std::size_t kBuildDateMaxChars = 99;

struct DeviceValues {
    float pulseWeight = 0;         // 1, l per pulse
    uint16_t nominalDiameter = 0;  // 2, mm (one byte on the wire, zero-extended)
    float adcCode = 0;             // 3
    float deadZone = 0;            // 4, l/s
    float flow = 0;                // 5, l/s
    uint8_t netAddress = 0;        // 7, the address every request goes to
    uint8_t firmware = 0;          // 8, software version
    float calibAdc1 = 0;           // 9
    float calibFlow1 = 0;          // 10
    float calibAdc2 = 0;           // 11
    float calibFlow2 = 0;          // 12
    int32_t operatingTime = 0;     // 27, minutes
    double totalPlus = 0;          // 28, count / divisor (m3 or l, see parameter 49)
    double totalMinus = 0;         // 29
    double total = 0;              // 30
    float currentLowLimit = 0;     // 35, l/s
    float currentHighLimit = 0;    // 36, l/s
    uint16_t indication = 0;       // 39, bit set
    uint8_t indicationTime = 0;    // 40, s
    int16_t indicationFilter = 0;  // 41
    float comparator2 = 0;         // 43, l/s
    float comparator1 = 0;         // 44, l/s
    int32_t dose = 0;              // 45
    uint16_t outputModes = 0;      // 48
    int16_t totalsExponent = 0;    // 49, m in 10^m litres
    std::string buildDate;         // 80, the meter's bytes, at most 99

    bool operator==(const DeviceValues&) const = default;
};

}  // namespace params
