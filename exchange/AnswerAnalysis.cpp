// The meter's answer: error codes, Known / Rejected, and decoding into
// DeviceValues. Only the bytes the transport delivered are ever read.
#include "exchange/ByteOrder.h"
#include "exchange/CExchange.h"
#include "exchange/EngineTexts.h"
#include "params/ParamCatalogue.h"
#include "params/ValueConversions.h"
#include "res/ResourceIds.h"

#include <cstdio>

using namespace engine_text;
namespace id = res::maindlg;

namespace {

constexpr int kHeaderSize = 3;   // address, command, length or error code
constexpr uint8_t kErrorBit = 0x80;

std::string ErrorCodeText(int code) {
    switch (code) {
    case 1: return kErrorCode1;
    case 2: return kErrorCode2;
    case 3: case 4: return kErrorCode34;
    case 5: return kErrorCode5;
    case 6: return kErrorCode6;
    default: {
        char text[128];
        std::snprintf(text, sizeof text, kErrorCodeFormat, code);
        return text;
    }
    }
}

}  // namespace

bool CExchange::AnalyseAnswer() {
    const int delivered = AnswerLength;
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
    if (delivered < kHeaderSize) return tooShort(kHeaderSize);

    const uint16_t param = CurrentParam;
    const bool writeAnswer = RequestCommand == kCommandWrite;
    const bool error = (AnswerBuffer[1] & kErrorBit) != 0;
    const int code = AnswerBuffer[2];

    if (error && code != 1) {
        if (code == 6) {
            refusedAccess_ = true;
            const uint8_t count = static_cast<uint8_t>(AccessDeniedCount.fetch_add(1) + 1);
            // The first refusal after an accepted password: ProcessRequestList
            // repeats the password and the request without a message.
            if (PasswordAccepted == 1 && count <= 1) return false;
            values_.Restore();
            ShowValues(kJobSearch);
        }
        ShowError(ErrorCodeText(code));
        return false;
    }

    // Check the length before any flag or value changes: a short answer
    // leaves everything as it was.
    const params::ParamInfo* info = params::FindParam(param);
    if (!writeAnswer && info) {
        int needed = kHeaderSize + info->length;
        if (param == params::kBuildDate && !error) needed = kHeaderSize + code;
        if (delivered < needed) return tooShort(needed);
    }

    values_.SetRejected(param, error);
    values_.SetKnown(param, true);
    return DecodeAnswer(writeAnswer);
}

// The decode table; the answer's length was checked by AnalyseAnswer.
bool CExchange::DecodeAnswer(bool writeAnswer) {
    const uint16_t param = CurrentParam;
    const uint8_t* data = AnswerBuffer.data() + kHeaderSize;
    using params::DeviceValues;

    if (writeAnswer) {
        if (param == params::kNetAddress) {
            const uint8_t address = NewNetAddress;
            values_.SetNetAddress(address);
            WriteProfileInt(kProductSection, kLastNetNumKey, address);
        } else if (param == params::kPassword) {
            PasswordAccepted = 1;
        } else if (!params::FindParam(param)) {
            ShowApplicationError(kInvalidAnalysis);
            return false;
        }
        return true;
    }

    auto storeFloat = [&](float DeviceValues::*field) {
        const float v = wire::ReadFloat(data);
        values_.Update([&](DeviceValues& d) { d.*field = v; });
        return true;
    };

    switch (param) {
    case params::kPulseWeight: return storeFloat(&DeviceValues::pulseWeight);
    case params::kAdcCode: return storeFloat(&DeviceValues::adcCode);
    case params::kDeadZone: return storeFloat(&DeviceValues::deadZone);
    case params::kFlow: return storeFloat(&DeviceValues::flow);
    case params::kCalibAdc1: return storeFloat(&DeviceValues::calibAdc1);
    case params::kCalibFlow1: return storeFloat(&DeviceValues::calibFlow1);
    case params::kCalibAdc2: return storeFloat(&DeviceValues::calibAdc2);
    case params::kCalibFlow2: return storeFloat(&DeviceValues::calibFlow2);
    case params::kCurrentLowLimit: return storeFloat(&DeviceValues::currentLowLimit);
    case params::kCurrentHighLimit: return storeFloat(&DeviceValues::currentHighLimit);
    case params::kComparator2: return storeFloat(&DeviceValues::comparator2);
    case params::kComparator1: return storeFloat(&DeviceValues::comparator1);
    case params::kNominalDiameter:
        values_.Update([&](DeviceValues& d) { d.nominalDiameter = data[0]; });
        return true;
    case params::kNetAddress:
        values_.SetNetAddress(data[0]);
        WriteProfileInt(kProductSection, kLastNetNumKey, data[0]);
        return true;
    case params::kFirmware:
        values_.Update([&](DeviceValues& d) { d.firmware = data[0]; });
        if (JobKind == kJobSearch) SetControlText(id::IDC_READOUT, kDeviceFound);
        return true;
    case params::kOperatingTime:
    case params::kDose: {
        const auto v = static_cast<int32_t>(wire::ReadU32(data));
        values_.Update([&](DeviceValues& d) {
            (param == params::kDose ? d.dose : d.operatingTime) = v;
        });
        return true;
    }
    case params::kTotalPlus:
    case params::kTotalMinus:
    case params::kTotal: {
        const auto count = static_cast<int32_t>(wire::ReadU32(data));
        const auto scaled = params::ScaleTotal(count, values_.Values().totalsExponent);
        if (!scaled) {
            ShowWarning(kInvalidTotalsExponent);
            return false;
        }
        values_.Update([&](DeviceValues& d) {
            double& total = param == params::kTotalPlus    ? d.totalPlus
                            : param == params::kTotalMinus ? d.totalMinus
                                                           : d.total;
            total = *scaled;
        });
        return true;
    }
    case params::kIndication:
        values_.Update([&](DeviceValues& d) { d.indication = wire::ReadU16(data); });
        if (IndicationOpen) ShowIndication();
        return true;
    case params::kIndicationTime:
        values_.Update([&](DeviceValues& d) { d.indicationTime = data[0]; });
        return true;
    case params::kIndicationFilter:
        values_.Update([&](DeviceValues& d) {
            d.indicationFilter = static_cast<int16_t>(wire::ReadU16(data));
        });
        return true;
    case params::kTotalsExponent:
        values_.Update([&](DeviceValues& d) {
            d.totalsExponent = static_cast<int16_t>(wire::ReadU16(data));
        });
        return true;
    case params::kOutputModes:
        values_.Update([&](DeviceValues& d) { d.outputModes = wire::ReadU16(data); });
        if (OutputModesOpen) ShowModes();
        return true;
    case params::kBuildDate: {
        // Normally byte 2 counts the text; an answer with error code 1 has the
        // code there, and its text is whatever bytes follow.
        const bool soft = (AnswerBuffer[1] & kErrorBit) != 0;
        const int length = soft ? AnswerLength - kHeaderSize : AnswerBuffer[2];
        std::string text(reinterpret_cast<const char*>(data),
                         static_cast<std::size_t>(length > 0 ? length : 0));
        if (text.size() > params::kBuildDateMaxChars) text.resize(params::kBuildDateMaxChars);
        values_.Update([&](DeviceValues& d) { d.buildDate = text; });
        SetControlText(id::IDC_BUILD_DATE, text);
        return true;
    }
    case params::kPassword:
    case params::kTimeStamp:
        return true;   // never read; nothing to keep
    default:
        ShowApplicationError(kInvalidAnalysis);
        return false;
    }
}
