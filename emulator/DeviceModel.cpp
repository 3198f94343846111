/*
 * Simulates a meter: one request body goes in, a reply with a code, data bytes and a log note
 * comes out. Handle first brings the totals up to the request's time, then finds the parameter and
 * passes the body to Read or Write. Live values are computed while being encoded, from the flow
 * and the calibration points; plain settings come from one map of numbers. A password write opens
 * a limited period of access, which writes of ordinary settings need.
 */
#include "emulator/DeviceModel.h"

#include "abi/RequestLetters.h"

#include <cmath>
#include <cstring>
#include <ctime>
#include <sstream>

namespace emu {
namespace {

constexpr double kPi = 3.14159265358979323846;

std::string BuildDateFor(int firmware) {
    if (firmware < 16) return "";
    if (firmware < 20) return "14.04.2005";
    if (firmware < 21) return "23.10.2008";
    if (firmware == 21) return "17.02.2011 v21";
    return "09.06.2014 v" + std::to_string(firmware);
}

// Lowest byte first, and only the low bytes are kept: 1000 in two bytes goes out as E8 03.
void PutLittleEndian(std::vector<uint8_t>& out, uint64_t value, size_t bytes) {
    for (size_t i = 0; i < bytes; ++i) out.push_back(static_cast<uint8_t>(value >> (8 * i)));
}

uint64_t GetLittleEndian(const uint8_t* data, size_t bytes) {
    uint64_t value = 0;
    // The cast to 64 bits must come before the shift: a byte would otherwise be promoted to int,
    // too narrow for the higher shifts.
    for (size_t i = 0; i < bytes; ++i) value |= static_cast<uint64_t>(data[i]) << (8 * i);
    return value;
}

// The type decides the sign: bytes FE FF give −2 as I16 but 65534 as U16.
double Decode(const ParamInfo& param, const uint8_t* data) {
    const uint64_t raw = GetLittleEndian(data, param.length);
    switch (param.type) {
        case WireType::Float: {
            float f;
            const uint32_t bits = static_cast<uint32_t>(raw);
            std::memcpy(&f, &bits, 4);
            return f;
        }
        case WireType::I16:
            return static_cast<int16_t>(raw);
        case WireType::I32:
            return static_cast<int32_t>(raw);
        default:
            return static_cast<double>(raw);
    }
}

}  // namespace

// Parameters 5, 9 to 12 and 49 must have an entry here, because the flow, ADC and unit
// calculations read them with at(), which throws for a missing key.
DeviceModel::DeviceModel(const DeviceSettings& settings, Clock::time_point start)
    : settings_(settings), address_(settings.address), start_(start), lastAdvance_(start) {
    numbers_ = {
        {1, 1.0},   {2, 50},      {4, 0.01},    {9, 1250.0}, {10, 0.0}, {11, 30750.0}, {12, 20.0},
        {35, 0.0},  {36, 20.0},   {39, 0x001F}, {40, 5},     {41, 16},  {43, 15.0},    {44, 1.0},
        {45, 1000}, {48, 0x0001}, {49, 1},      {3, 0},      {5, 4.0},  {27, 0},
    };
    if (settings.firmware < 20) numbers_[2] = 32;
    buildDate_ = BuildDateFor(settings.firmware);
    // Totals are kept in litres whatever unit parameter 49 selects, so changing it only rescales
    // the readings: with 49 at 1 this total reads 1234568, with 3 it reads 12346.
    litresForward_ = 12345678.9;  // 12 345.679 m³
    litresReverse_ = 12340.0;
    minutesBase_ = 523417;  // about a year of running
}

// Parameter 49 is a power of ten: 1 makes a unit of 10 litres, −2 one of 0.01 litre.
double DeviceModel::TotalUnitLitres() const { return std::pow(10.0, numbers_.at(49)); }

// Needs no password and can set read-only parameters too. When it returns false, no value has
// changed.
bool DeviceModel::SetFromText(uint16_t number, const std::string& text, std::string& error) {
    const ParamInfo* param = FindParam(number, settings_.firmware);
    if (!param || param->access == Access::WriteOnly) {
        error = "параметра " + std::to_string(number) + " нет в версии ПО " +
                std::to_string(settings_.firmware);
        return false;
    }
    if (param->type == WireType::Text) {
        buildDate_ = text;
        return true;
    }
    char* end = nullptr;
    const double value = std::strtod(text.c_str(), &end);
    // The first test catches text with no number at all, the second anything left after it, such
    // as "12x".
    if (end == text.c_str() || *end != '\0') {
        error = "не число: " + text;
        return false;
    }
    switch (number) {
        case 5:
            numbers_[5] = value;
            flowFixed_ = true;
            break;
        case 3:
            numbers_[3] = value;
            adcFixed_ = true;
            break;
        case 7:
            address_ = static_cast<int>(value) & 0xFF;
            break;
        case 8:
            error = "версию задаёт --firmware";
            return false;
        case 27:
            // Encode adds the minutes since the start to this base: 100 set here reads 105 five
            // minutes after the start, or stays 100 when frozen.
            minutesBase_ = value;
            break;
        case 28:
            // Converted with the unit in force now, so parameter 49 has to be set before the
            // totals. 100 entered with 49 at 1 is stored as 1000 litres and would read 1000 after
            // a change of 49 to 0.
            litresForward_ = value * TotalUnitLitres();
            break;
        case 29:
            litresReverse_ = value * TotalUnitLitres();
            break;
        case 30:
            // Parameter 30 is forward minus reverse and has no storage of its own. The forward
            // total is moved to fit and the reverse one stays, so parameter 28 changes as well.
            litresForward_ = litresReverse_ + value * TotalUnitLitres();
            break;
        case 49:  // a value outside −2 to 3 is taken too: tests use it to show the program's check
            numbers_[49] = value;
            break;
        default:
            numbers_[number] = value;
            break;
    }
    return true;
}

// Depends only on the time since the start, so a read and the integration agree for the same
// moment. With the initial 4.0 the flow stays within 2.55 to 5.45.
double DeviceModel::FlowAt(Clock::time_point now) const {
    if (flowFixed_ || settings_.frozen) return numbers_.at(5);
    const double t = std::chrono::duration<double>(now - start_).count();
    // A slow swing of the consumption with a faster ripple on it.
    return numbers_.at(5) + 1.2 * std::sin(2 * kPi * t / 60.0) + 0.25 * std::sin(2 * kPi * t / 7.3);
}

// A straight line through the two calibration points (parameters 10, 9 and 12, 11): with the
// initial values, flow 4 gives 1250 + 4 · 29500 / 20 = 7150. Equal flows would divide by zero, so
// the first code is returned.
double DeviceModel::AdcFor(double flow) const {
    const double c1 = numbers_.at(9), q1 = numbers_.at(10), c2 = numbers_.at(11),
                 q2 = numbers_.at(12);
    if (q2 == q1) return c1;
    return std::round(c1 + (flow - q1) * (c2 - c1) / (q2 - q1));
}

void DeviceModel::Advance(Clock::time_point now) {
    if (settings_.frozen || now <= lastAdvance_) {
        // The mark never moves back, so an earlier `now` cannot make an interval count twice.
        // While frozen it still follows the time, with nothing added to the totals.
        lastAdvance_ = std::max(lastAdvance_, now);
        return;
    }
    // Integrate in steps of at most a second so the swing of the flow is followed.
    Clock::time_point t = lastAdvance_;
    // A gap of 2.5 s is taken as steps of 1, 1 and 0.5 s, each with the flow at its end.
    while (t < now) {
        const Clock::time_point next = std::min(now, t + std::chrono::seconds(1));
        const double dt = std::chrono::duration<double>(next - t).count();
        const double flow = FlowAt(next);
        // Subtracting a negative product makes the reverse total grow, so neither total falls
        // here.
        if (flow >= 0)
            litresForward_ += flow * dt;
        else
            litresReverse_ -= flow * dt;
        t = next;
    }
    lastAdvance_ = now;
}

// Does not advance the totals itself: parameters 28 to 30 are as of the last Advance, which Handle
// and Dump run first.
std::vector<uint8_t> DeviceModel::Encode(const ParamInfo& param, Clock::time_point now) {
    std::vector<uint8_t> out;
    double value = 0;
    switch (param.number) {
        case 3:
            value = adcFixed_ ? numbers_.at(3) : AdcFor(FlowAt(now));
            break;
        case 5:
            value = FlowAt(now);
            break;
        case 7:
            value = address_;
            break;
        case 8:
            value = settings_.firmware;
            break;
        case 27:
            value = minutesBase_ +
                    (settings_.frozen
                         ? 0
                         : std::floor(std::chrono::duration<double>(now - start_).count() / 60));
            break;
        case 28:
            value = std::llround(litresForward_ / TotalUnitLitres());
            break;
        case 29:
            value = std::llround(litresReverse_ / TotalUnitLitres());
            break;
        case 30:
            // Rounded from the litres, not from the two rounded totals, so it can differ by one
            // from 28 minus 29: 14 and 6 litres in units of 10 both read 1, yet the difference
            // reads 1.
            value = std::llround((litresForward_ - litresReverse_) / TotalUnitLitres());
            break;
        case 80:
            out.assign(buildDate_.begin(), buildDate_.end());
            return out;
        default:
            // A parameter that was never stored reads as 0.
            value = numbers_.count(param.number) ? numbers_.at(param.number) : 0;
            break;
    }
    if (param.type == WireType::Float) {
        const float f = static_cast<float>(value);
        uint32_t bits;
        std::memcpy(&bits, &f, 4);
        PutLittleEndian(out, bits, 4);
    } else {
        // Goes through a signed integer because converting a negative double straight to unsigned
        // is undefined. The low bytes then hold the two's complement, and a fraction is cut off
        // toward zero.
        PutLittleEndian(out, static_cast<uint64_t>(static_cast<int64_t>(value)), param.length);
    }
    return out;
}

bool DeviceModel::HasAccess(Clock::time_point now) const { return now < accessUntil_; }

DeviceReply DeviceModel::Handle(const uint8_t* body, size_t size, Clock::time_point now) {
    Advance(now);
    DeviceReply reply;
    // The size test comes first so that bytes 0 to 4 exist before they are looked at.
    if (size < 5 || body[3] != 0 || (body[0] != kCommandRead && body[0] != kCommandWrite)) {
        reply.code = kCodeMalformed;
        reply.note = "malformed body";
        return reply;
    }
    // The number travels high byte first, unlike the data: 00 B0 is 176.
    const uint16_t number = static_cast<uint16_t>(body[1] << 8 | body[2]);
    const ParamInfo* param = FindParam(number, settings_.firmware);
    if (!param) {
        reply.code = kCodeBadRequest;
        reply.note = "unknown parameter " + std::to_string(number);
        return reply;
    }
    return body[0] == kCommandRead ? Read(*param, body, size, now) : Write(*param, body, size, now);
}

DeviceReply DeviceModel::Read(const ParamInfo& param, const uint8_t* body, size_t size,
                              Clock::time_point now) {
    DeviceReply reply;
    if (param.access == Access::WriteOnly) {
        reply.code = kCodeWriteOnly;
        reply.note = "read of write-only " + std::to_string(param.number);
    } else if (size != 5) {
        reply.code = kCodeMalformed;
        reply.note = "read body of " + std::to_string(size) + " bytes";
    } else if (body[4] != param.length) {
        // The request must name the exact length. For the text that is the catalogue's 0, though
        // the answer is as long as the text.
        reply.code = kCodeBadRequest;
        reply.note = "L " + std::to_string(body[4]) + " for " + std::to_string(param.number);
    } else {
        reply.value = Encode(param, now);
        reply.note = "read " + std::to_string(param.number) + " = " + ValueText(param, now);
    }
    return reply;
}

DeviceReply DeviceModel::Write(const ParamInfo& param, const uint8_t* body, size_t size,
                               Clock::time_point now) {
    DeviceReply reply;
    const uint8_t l = body[4];
    // A write carries its length twice, then the data from byte 6 on: four data bytes make a body
    // of 10.
    if (size < 6 || body[5] != l || size != 6u + l) {
        reply.code = kCodeMalformed;
        reply.note = "malformed write body";
        return reply;
    }
    reply.value.assign(body + 6, body + 6 + l);  // what code 1 would echo
    if (param.access == Access::ReadOnly) {
        reply.code = kCodeReadOnly;
        reply.note = "write of read-only " + std::to_string(param.number);
        return reply;
    }
    if (l != param.length) {
        reply.code = kCodeBadRequest;
        reply.note = "L " + std::to_string(l) + " for " + std::to_string(param.number);
        return reply;
    }
    const double value = Decode(param, body + 6);
    // Handled ahead of the access check, since this write is what grants access. A right password
    // restarts both the time and the write count.
    if (param.number == 176) {
        if (static_cast<uint32_t>(value) == settings_.password) {
            accessUntil_ = now + std::chrono::seconds(settings_.accessSeconds);
            accessWritesLeft_ = settings_.accessWrites;
            reply.note = "ACCESS granted";
        } else {
            // A wrong password also ends access granted earlier.
            accessUntil_ = {};
            reply.code = kCodeNoAccess;
            reply.note = "ACCESS denied: wrong password";
        }
        return reply;
    }
    // The time stamp needs no access and uses up none of the granted writes; only its difference
    // from the host clock is kept.
    if (param.number == 179) {
        const int64_t host = static_cast<int64_t>(std::time(nullptr));
        clockOffsetS_ = static_cast<int64_t>(static_cast<uint32_t>(value)) - host;
        reply.note = "WRITE 179 " + std::to_string(static_cast<uint32_t>(value));
        return reply;
    }
    if (!HasAccess(now)) {
        reply.code = kCodeNoAccess;
        reply.note = "ACCESS denied: write of " + std::to_string(param.number) + " without access";
        return reply;
    }
    // Stands before the countdown, so a refused value costs no write. A NaN let through would
    // spread into values computed from the settings.
    if (param.type == WireType::Float && !std::isfinite(value)) {
        reply.code = kCodeMalformed;
        reply.note = "not a finite value for " + std::to_string(param.number);
        return reply;
    }
    // With a limit of 2, the second write brings the count to 0 and closes access, so a third is
    // refused. A limit of 0 skips the countdown.
    if (settings_.accessWrites > 0 && --accessWritesLeft_ <= 0) accessUntil_ = {};
    // The address lives outside the map, and Encode and Address() take it from there.
    if (param.number == 7)
        address_ = static_cast<int>(value);
    else
        numbers_[param.number] = value;
    reply.value.clear();
    reply.note = "WRITE " + std::to_string(param.number) + " " + ValueText(param, now);
    return reply;
}

// Decodes the encoded bytes instead of printing the stored double, so the log shows what a reader
// receives: 0.01 sent as a Float appears as 0.00999999978.
std::string DeviceModel::ValueText(const ParamInfo& param, Clock::time_point now) {
    if (param.type == WireType::Text) return "\"" + buildDate_ + "\"";
    const std::vector<uint8_t> bytes = Encode(param, now);
    std::ostringstream text;
    text.precision(9);
    text << Decode(param, bytes.data());
    return text.str();
}

std::vector<std::string> DeviceModel::Dump(Clock::time_point now) {
    Advance(now);
    std::vector<std::string> lines;
    for (const ParamInfo& p : Catalogue()) {
        // Write-only commands have no value to show, and parameters newer than the firmware are
        // left out.
        if (settings_.firmware < p.minFirmware || p.access == Access::WriteOnly) continue;
        lines.push_back(std::to_string(p.number) + " " + ValueText(p, now));
    }
    lines.push_back("access " + std::string(HasAccess(now) ? "1" : "0"));
    lines.push_back("clock_offset " + std::to_string(clockOffsetS_));
    return lines;
}

}  // namespace emu
