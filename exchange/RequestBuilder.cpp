// Request bodies and the values of writes.
#include "exchange/ByteOrder.h"
#include "exchange/CExchange.h"
#include "exchange/EngineTexts.h"
#include "params/ParamCatalogue.h"
#include "params/ValueConversions.h"
#include "res/ResourceIds.h"

#include <ctime>

using namespace engine_text;
namespace id = res::maindlg;

// Fills RequestBuffer from CurrentParam and RequestCommand. RequestLength is set only on success,
// so after false it still belongs to an earlier request and the buffer must not be sent.
bool CExchange::BuildRequest() {
    const uint16_t param = CurrentParam;
    const params::ParamInfo* info = params::FindParam(param);
    if (!info) {
        ShowApplicationError(kInvalidRequest);
        return false;
    }
    const bool write = RequestCommand == kCommandWrite;
    RequestBuffer[0] = write ? kCommandWrite : kCommandRead;
    RequestBuffer[1] = static_cast<uint8_t>(param >> 8);
    // High byte first: parameter 0x0102 gives the bytes 01 and 02.
    RequestBuffer[2] = static_cast<uint8_t>(param);
    RequestBuffer[3] = 0;
    RequestBuffer[4] = info->length;
    if (!write) {
        RequestLength = 5;
        return true;
    }
    // Fails without a message, unlike an unknown parameter.
    if (!info->writable) return false;
    std::vector<uint8_t> value;
    if (!WriteValue(value)) return false;
    RequestBuffer[5] = info->length;
    std::copy(value.begin(), value.end(), RequestBuffer.begin() + 6);
    // The length counts the bytes WriteValue really produced, while bytes 4 and 5 come from the
    // catalogue. A new case in WriteValue must therefore append exactly info->length bytes. A
    // one-byte net address makes a request of 7 bytes.
    RequestLength = 6 + static_cast<int32_t>(value.size());
    return true;
}

// The value of a write of CurrentParam: taken from its field as the job
// started with it (checked,
// converted and, where the device keeps it, stored at once), from
// DeviceValues, the password or the clock.
bool CExchange::WriteValue(std::vector<uint8_t>& value) {
    // A field's text; empty fields fail with their own message.
    auto fieldText = [this](int control, const char* emptyMessage, std::string& text) {
        text = JobFieldText(control);  // read when the job was started
        if (!text.empty()) return true;
        ShowWarning(emptyMessage);
        return false;
    };
    // A flow typed in m3/h, sent and stored in l/s.
    auto flowField = [&](int control, const char* emptyMessage,
                         float params::DeviceValues::*field) {
        std::string text;
        if (!fieldText(control, emptyMessage, text)) return false;
        // The converted number is both stored and sent, so the store holds l/s: 3.6 typed as m3/h
        // is 1 l/s.
        const float sent = params::FlowToWire(params::TextToNumber(text));
        // The store changes here, before the meter has answered.
        values_.Update([&](params::DeviceValues& v) { v.*field = sent; });
        wire::AppendFloat(value, sent);
        return true;
    };

    // Declared ahead of the switch because a jump to a later case label may not pass its
    // initialisation.
    std::string text;
    switch (CurrentParam) {
        case params::kDeadZone:
            return flowField(id::IDC_DEAD_ZONE, kEnterDeadZone, &params::DeviceValues::deadZone);
        case params::kComparator2:
            return flowField(id::IDC_COMPARATOR2, kEnterValue, &params::DeviceValues::comparator2);
        case params::kComparator1:
            return flowField(id::IDC_COMPARATOR1, kEnterValue, &params::DeviceValues::comparator1);
        // The address is left out of values_ here, so LogTransaction, which reads the address from
        // there, does not pick up the new one from this step.
        case params::kNetAddress: {
            if (!fieldText(id::IDC_NET_ADDRESS, kEnterNetAddress, text)) return false;
            const auto address = static_cast<uint8_t>(params::TextToInteger(text));
            // The address changes only when the device accepts the write.
            NewNetAddress = address;
            value.push_back(address);
            return true;
        }
        case params::kIndicationTime: {
            if (!fieldText(id::IDC_DISPLAY_TIME, kEnterIndicationTime, text)) return false;
            const auto seconds = static_cast<uint8_t>(params::TextToInteger(text));
            values_.Update([&](params::DeviceValues& v) { v.indicationTime = seconds; });
            value.push_back(seconds);
            return true;
        }
        case params::kIndicationFilter: {
            if (!fieldText(id::IDC_DISPLAY_FILTER, kEnterIndicationFilter, text)) return false;
            // The casts keep the 16-bit pattern: 0xFFFF is stored as -1 and cast back to 0xFFFF
            // for the request.
            const auto filter =
                static_cast<int16_t>(static_cast<uint16_t>(params::TextToInteger(text)));
            values_.Update([&](params::DeviceValues& v) { v.indicationFilter = filter; });
            wire::AppendU16(value, static_cast<uint16_t>(filter));
            return true;
        }
        case params::kIndication: {
            // Read once into a local, so the value stored and the value sent are the same even if
            // the member changes in between. The output modes below work alike.
            const uint16_t bits = IndicationToWrite;
            values_.Update([&](params::DeviceValues& v) { v.indication = bits; });
            wire::AppendU16(value, bits);
            return true;
        }
        case params::kOutputModes: {
            const uint16_t modes = OutputModesToWrite;
            values_.Update([&](params::DeviceValues& v) { v.outputModes = modes; });
            wire::AppendU16(value, modes);
            return true;
        }
        // The number goes only into the request; no copy is put into values_.
        case params::kPassword:
            wire::AppendU32(value, params::TextToInteger(GetPassword()));
            return true;
        // The clock is read as the request is built, in seconds, so a request built again carries
        // a later time.
        case params::kTimeStamp:
            wire::AppendU32(value, static_cast<uint32_t>(std::time(nullptr)));
            return true;
        // A parameter the catalogue marks writable but that has no case here ends the build
        // without a message.
        default:
            return false;
    }
}
