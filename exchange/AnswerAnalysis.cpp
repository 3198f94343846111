// The meter's answer: error codes, Known / Rejected, and decoding into
// DeviceValues. Only the bytes the transport delivered are ever read.
#include "abi/AnswerCodes.h"
#include "exchange/AnswerCodeText.h"
#include "exchange/ByteOrder.h"
#include "exchange/CExchange.h"
#include "exchange/EngineTexts.h"
#include "exchange/MeterText.h"
#include "params/ParamCatalogue.h"
#include "params/ValueConversions.h"
#include "res/ResourceIds.h"

#include <algorithm>
#include <cstdio>
#include <iterator>
#include <type_traits>
#include <variant>

using namespace engine_text;
namespace id = res::maindlg;
using params::DeviceValues;

namespace {

// Value bytes start at this offset, and no answer shorter than this is looked at.
constexpr int kHeaderSize = 3;  // address, command, length or error code

}  // namespace

// Codes outside the list are formatted with their number, so the result always has some text for
// the user.
std::string AnswerCodeText(uint8_t code) {
    switch (code) {
        case kCodeSoft:
            return kErrorCode1;
        case kCodeWriteOnly:
            return kErrorCode2;
        case kCodeBadRequest:
        case kCodeMalformed:
            return kErrorCode34;
        case kCodeReadOnly:
            return kErrorCode5;
        case kCodeNoAccess:
            return kErrorCode6;
        default: {
            char text[128];
            std::snprintf(text, sizeof text, kErrorCodeFormat, code);
            return text;
        }
    }
}

// Transact calls this after a successful exchange. False makes SendRequest fail, and
// ProcessRequestList then either repeats the password or ends the job. The order matters: length,
// header, error code, value length, and only then the flags and the value.
bool CExchange::AnalyseAnswer() {
    const int delivered = AnswerLength;
    // The transport writes this length through a pointer, so it is checked against the buffer
    // before anything relies on it.
    if (delivered < 0 || delivered > kBufferSize) {
        ShowError(kBadAnswerLength);
        return false;
    }
    auto tooShort = [&](int needed) {
        char text[160];
        std::snprintf(text, sizeof text, kShortAnswerFormat, delivered, needed);
        ShowError(text);
        return false;
    };
    // CallExchange does not clear AnswerBuffer, so without this check bytes 1 and 2 could be left
    // over from an earlier answer.
    if (delivered < kHeaderSize) return tooShort(kHeaderSize);

    const uint16_t param = CurrentParam;
    // Decided by the command that was sent, not by the command byte in the answer.
    const bool writeAnswer = RequestCommand == kCommandWrite;
    const bool error = (AnswerBuffer[1] & kAnswerErrorBit) != 0;
    const uint8_t code = AnswerBuffer[2];

    // The soft code is the one error that does not end here: the parameter is marked rejected
    // below and its value is still decoded.
    if (error && code != kCodeSoft) {
        if (code == kCodeNoAccess) {
            // ProcessRequestList looks at this flag to tell a refusal, which a password repeat may
            // cure, from other failures. Transact clears it before each request.
            refusedAccess_ = true;
            // The count includes this refusal: from 0, the first gives 1 and can stay quiet, the
            // second gives 2 and is reported. SetPassword sets it back to 0.
            const uint8_t count = static_cast<uint8_t>(AccessDeniedCount.fetch_add(1) + 1);
            // The first refusal after an accepted password: ProcessRequestList
            // repeats the password and the request without a message.
            if (PasswordAccepted == 1 && count <= 1) return false;
            // Pairs with the Backup that SendRequest takes before each request.
            values_.Restore();
            ShowValues(kJobSearch);
            // The meter's answer to the password itself tells the user more
            // than "no access".
            if (writeAnswer && param == params::kPassword) {
                if (const int status = StatusTextControl) SetControlText(status, kPasswordRefused);
                ShowError(kPasswordRefused);
                return false;
            }
        }
        ShowError(AnswerCodeText(code));
        return false;
    }

    // Check the length before any flag or value changes: a short answer
    // leaves everything as it was.
    const params::ParamInfo* info = params::FindParam(param);
    // Write answers and parameters missing from the catalogue skip this check. For a value with
    // length 4 the answer needs 3 + 4 = 7 bytes.
    if (!writeAnswer && info) {
        int needed = kHeaderSize + info->length;
        // In an answer without an error, byte 2 is the length of the text: 11 there needs 3 + 11 =
        // 14 bytes. With the soft code, byte 2 is the code, so the catalogue length applies.
        if (param == params::kBuildDate && !error) needed = kHeaderSize + code;
        if (delivered < needed) return tooShort(needed);
    }

    // A soft error therefore leaves a parameter both rejected and known.
    values_.SetRejected(param, error);
    values_.SetKnown(param, true);
    return DecodeAnswer(writeAnswer);
}

// The decode table: the DeviceValues field each parameter's answer fills
// and the decoder that reads the value bytes into it (and does what the
// value's arrival asks for). The answer's length was checked before.
struct CExchange::AnswerDecoding {
    using Field =
        std::variant<std::monostate, uint8_t DeviceValues::*, uint16_t DeviceValues::*,
                     int16_t DeviceValues::*, int32_t DeviceValues::*, float DeviceValues::*,
                     double DeviceValues::*, std::string DeviceValues::*>;
    using Decoder = bool (*)(CExchange& engine, const uint8_t* data, const Field& field);
    struct Row {
        uint16_t param;
        Field field;
        Decoder decode;
    };

    // Returns null for a parameter without a row. The table is static, so the pointer stays valid
    // after the call.
    static const Row* Find(uint16_t param) {
        using namespace params;
        static constexpr Row kRows[] = {
            {kPulseWeight, &DeviceValues::pulseWeight, Float},
            {kNominalDiameter, &DeviceValues::nominalDiameter, Byte},
            {kAdcCode, &DeviceValues::adcCode, Float},
            {kDeadZone, &DeviceValues::deadZone, Float},
            {kFlow, &DeviceValues::flow, Float},
            {kNetAddress, &DeviceValues::netAddress, NetAddress},
            {kFirmware, &DeviceValues::firmware, Firmware},
            {kCalibAdc1, &DeviceValues::calibAdc1, Float},
            {kCalibFlow1, &DeviceValues::calibFlow1, Float},
            {kCalibAdc2, &DeviceValues::calibAdc2, Float},
            {kCalibFlow2, &DeviceValues::calibFlow2, Float},
            {kOperatingTime, &DeviceValues::operatingTime, I32},
            {kTotalPlus, &DeviceValues::totalPlus, Total},
            {kTotalMinus, &DeviceValues::totalMinus, Total},
            {kTotal, &DeviceValues::total, Total},
            {kCurrentLowLimit, &DeviceValues::currentLowLimit, Float},
            {kCurrentHighLimit, &DeviceValues::currentHighLimit, Float},
            {kIndication, &DeviceValues::indication, Indication},
            {kIndicationTime, &DeviceValues::indicationTime, Byte},
            {kIndicationFilter, &DeviceValues::indicationFilter, I16},
            {kComparator2, &DeviceValues::comparator2, Float},
            {kComparator1, &DeviceValues::comparator1, Float},
            {kDose, &DeviceValues::dose, I32},
            {kOutputModes, &DeviceValues::outputModes, OutputModes},
            {kTotalsExponent, &DeviceValues::totalsExponent, I16},
            {kBuildDate, &DeviceValues::buildDate, BuildDate},
            {kPassword, {}, Nothing},  // never read; nothing to keep
            {kTimeStamp, {}, Nothing},
        };
        const auto row = std::find_if(std::begin(kRows), std::end(kRows),
                                      [param](const Row& r) { return r.param == param; });
        return row == std::end(kRows) ? nullptr : row;
    }

    // Puts a value into the field, converted to the field's stored type.
    template <typename T>
    static void Store(CExchange& engine, const Field& field, const T& value) {
        // The variant tells which type of member is to be filled; the visitor is compiled once for
        // each alternative.
        std::visit(
            [&](auto member) {
                // Rows with an empty field, such as the password, store nothing.
                if constexpr (!std::is_same_v<decltype(member), std::monostate>) {
                    using Target =
                        std::remove_cvref_t<decltype(std::declval<DeviceValues&>().*member)>;
                    // Pairs that cannot convert, such as a text and a number field, must still
                    // compile here; they store nothing, without a message. A row therefore needs a
                    // decoder that suits its field.
                    if constexpr (std::is_convertible_v<T, Target>)
                        engine.values_.Update(
                            [&](DeviceValues& d) { d.*member = static_cast<Target>(value); });
                }
            },
            field);
    }

    static bool Byte(CExchange& engine, const uint8_t* data, const Field& field) {
        Store(engine, field, data[0]);
        return true;
    }
    static bool U16(CExchange& engine, const uint8_t* data, const Field& field) {
        Store(engine, field, wire::ReadU16(data));
        return true;
    }
    // The cast keeps the sign: raw 0xFFFF is stored as -1.
    static bool I16(CExchange& engine, const uint8_t* data, const Field& field) {
        Store(engine, field, static_cast<int16_t>(wire::ReadU16(data)));
        return true;
    }
    static bool I32(CExchange& engine, const uint8_t* data, const Field& field) {
        Store(engine, field, static_cast<int32_t>(wire::ReadU32(data)));
        return true;
    }
    static bool Float(CExchange& engine, const uint8_t* data, const Field& field) {
        Store(engine, field, wire::ReadFloat(data));
        return true;
    }
    // A count scaled by the totals' exponent (parameter 49).
    static bool Total(CExchange& engine, const uint8_t* data, const Field& field) {
        const auto count = static_cast<int32_t>(wire::ReadU32(data));
        // Uses the exponent held at this moment, so it has to be read before the totals in a
        // request list. A total already stored is not rescaled here when the exponent changes
        // later.
        const auto scaled = params::ScaleTotal(count, engine.values_.Values().totalsExponent);
        // The field keeps its old value, and false ends the request list.
        if (!scaled) {
            engine.ShowWarning(kInvalidTotalsExponent);
            return false;
        }
        Store(engine, field, *scaled);
        return true;
    }
    // The address every request goes to, also kept as the last one used.
    static void UseNetAddress(CExchange& engine, uint8_t address) {
        // CallExchange takes the address from values_ for each request, so the very next one
        // already goes to the new address.
        engine.values_.SetNetAddress(address);
        engine.WriteProfileInt(kProductSection, kLastNetNumKey, address);
    }
    static bool NetAddress(CExchange& engine, const uint8_t* data, const Field&) {
        UseNetAddress(engine, data[0]);
        return true;
    }
    // The version; during a search it tells that the meter answered.
    static bool Firmware(CExchange& engine, const uint8_t* data, const Field& field) {
        Byte(engine, data, field);
        if (engine.JobKind == kJobSearch) engine.SetControlText(id::IDC_READOUT, kDeviceFound);
        return true;
    }
    // The open settings windows show what the meter has.
    static bool Indication(CExchange& engine, const uint8_t* data, const Field& field) {
        // Stored first, so the value is in place when the open window is refreshed; OutputModes
        // does the same.
        U16(engine, data, field);
        if (engine.IndicationOpen) engine.ShowIndication();
        return true;
    }
    static bool OutputModes(CExchange& engine, const uint8_t* data, const Field& field) {
        U16(engine, data, field);
        if (engine.OutputModesOpen) engine.ShowModes();
        return true;
    }
    // Normally byte 2 counts the text; an answer with error code 1 has the
    // code there, and its text is whatever bytes follow.
    static bool BuildDate(CExchange& engine, const uint8_t* data, const Field& field) {
        const bool soft = (engine.AnswerBuffer[1] & kAnswerErrorBit) != 0;
        // For a normal answer AnalyseAnswer has already made sure that this many bytes arrived.
        // With the soft code the length comes from the answer itself: 14 bytes delivered leave 11
        // of text.
        const int length = soft ? engine.AnswerLength - kHeaderSize : engine.AnswerBuffer[2];
        std::string text(reinterpret_cast<const char*>(data),
                         static_cast<std::size_t>(length > 0 ? length : 0));
        // Byte 2 can announce up to 255 characters; the excess is cut off, not treated as an
        // error.
        if (text.size() > params::kBuildDateMaxChars) text.resize(params::kBuildDateMaxChars);
        // The field keeps the text as received, while the window gets what MeterText makes of it.
        Store(engine, field, text);
        engine.SetControlText(id::IDC_BUILD_DATE, exchange::MeterText(text));
        return true;
    }
    static bool Nothing(CExchange&, const uint8_t*, const Field&) { return true; }
};

// Expects AnalyseAnswer to have checked the length and set the flags. A write answer's bytes are
// not decoded; only what its acceptance changes is done here.
bool CExchange::DecodeAnswer(bool writeAnswer) {
    const uint16_t param = CurrentParam;
    if (writeAnswer) {
        if (param == params::kNetAddress) {
            // Done only once the meter has accepted the write, since a refused address change must
            // leave requests going to the old address.
            AnswerDecoding::UseNetAddress(*this, NewNetAddress);
            NetAddressAccepted(NewNetAddress);
        } else if (param == params::kPassword) {
            // From now on the first refusal is answered with a quiet password repeat.
            PasswordAccepted = 1;
            if (const int status = StatusTextControl) SetControlText(status, kPasswordAccepted);
        } else if (!params::FindParam(param)) {
            // Other catalogue parameters need nothing here; ConfirmWrite shows the written values
            // when the whole list is done.
            ShowApplicationError(kInvalidAnalysis);
            return false;
        }
        return true;
    }
    const AnswerDecoding::Row* row = AnswerDecoding::Find(param);
    if (!row) {
        ShowApplicationError(kInvalidAnalysis);
        return false;
    }
    // The decoder gets a pointer just past the header and no length, so it relies on the earlier
    // length check.
    return row->decode(*this, AnswerBuffer.data() + kHeaderSize, row->field);
}
