/*
 * Turns one request frame into at most one answer. The frame is checked, the fault plan may
 * swallow it or force an error code, and otherwise the device model handles the body; the result
 * is then framed and spoiled as the plan asks. Nothing is sent here: the caller gets the bytes and
 * the delay to apply. Two counters, kept for the object's whole life, decide which requests and
 * answers count as the first N.
 */
#include "emulator/Meter.h"

#include "transport/Frame.h"

namespace emu {

MeterOutput Meter::OnFrame(const uint8_t* frame, size_t size, Clock::time_point now) {
    MeterOutput out;
    // Four bytes are the least that hold an address, one body byte and two CRC bytes.
    if (size < 4 || !wire::CrcMatches(frame, size)) {
        log_.Frame("BAD", frame, size);
        return out;
    }
    log_.Frame("RX", frame, size);
    const uint8_t address = frame[0];
    if (address != model_.Address()) {
        log_.Line("IGNORED address " + std::to_string(address));
        return out;
    }
    const uint8_t* body = frame + 1;
    const size_t bodySize = size - 3;
    const uint16_t number = bodySize >= 3 ? static_cast<uint16_t>(body[1] << 8 | body[2]) : 0;
    // Counted after the CRC and address checks, so rejected frames do not use up noAnswerFirst.
    // With noAnswerFirst = 2, valid requests 1 and 2 stop below and never reach the model.
    ++requests_;
    if (faults_.noAnswerAll || faults_.noAnswerParams.count(number) ||
        requests_ <= faults_.noAnswerFirst) {
        log_.Line("SKIP no answer to " + std::to_string(number));
        return out;
    }
    const uint8_t letter = bodySize > 0 ? body[0] : 0;
    uint8_t command = letter;
    uint8_t b2 = 0;
    std::vector<uint8_t> data;
    auto forced = faults_.errorCodes.find(number);
    // A forced code bypasses model_.Handle, so a write answered this way changes nothing.
    if (forced != faults_.errorCodes.end()) {
        command |= kAnswerErrorBit;
        b2 = forced->second;
        if (b2 == kCodeSoft) {
            if (letter == kCommandWrite && bodySize > 6)
                data.assign(body + 6, body + bodySize);
            else if (const ParamInfo* param = FindParam(number, model_.Firmware()))
                data = model_.Encode(*param, now);
        }
        log_.Line("FAULT code " + std::to_string(b2) + " for " + std::to_string(number));
    } else {
        const bool revert = letter == kCommandWrite && faults_.revertParams.count(number) != 0;
        // Read before Handle, which may overwrite the value that a revert has to put back.
        const double kept = model_.Stored(number);
        DeviceReply reply = model_.Handle(body, bodySize, now);
        log_.Line(reply.note);
        if (revert && reply.code == kOk) {
            model_.Store(number, kept);
            log_.Line("REVERT " + std::to_string(number));
        }
        if (reply.code == kOk && faults_.code1Params.count(number)) {
            reply.code = kCodeSoft;
            if (letter == kCommandWrite) reply.value.assign(body + 6, body + bodySize);
        }
        if (reply.code != kOk) {
            command |= kAnswerErrorBit;
            b2 = reply.code;
            if (reply.code == kCodeSoft) data = reply.value;
        } else {
            // A write is acknowledged without data.
            if (letter == kCommandWrite) reply.value.clear();
            data = reply.value;
            b2 = static_cast<uint8_t>(data.size());
        }
    }
    if (command & kAnswerErrorBit) {
        // Code 1 carries exactly L value bytes; the other codes none.
        data.resize(b2 == kCodeSoft ? wire::BodyValueLength(body, bodySize) : 0);
    }
    ++answers_;
    // Only requests that get an answer are counted here. The cast wraps address 255 to 0.
    const uint8_t answerAddress =
        answers_ <= faults_.wrongAddressFirst ? static_cast<uint8_t>(address + 1) : address;
    std::vector<uint8_t> answer =
        wire::BuildAnswerFrame(answerAddress, command, b2, data.data(), data.size());
    if (answers_ <= faults_.badCrcFirst) answer.back() ^= 0x5A;
    if (faults_.foreignDatagram && !data.empty()) {
        std::vector<uint8_t> fake = data;
        // Every byte is inverted but the frame is built normally, so its CRC is right and only the
        // value differs from the real answer.
        for (uint8_t& byte : fake) byte ^= 0xFF;
        out.foreign = wire::BuildAnswerFrame(address, command, b2, fake.data(), fake.size());
    }
    // Noise goes into out.bytes only; the TX log line shows the frame alone. noiseBytes = 3 gives
    // FF 00 FF.
    for (int i = 0; i < faults_.noiseBytes; ++i) out.bytes.push_back(i % 2 ? 0x00 : 0xFF);
    out.bytes.insert(out.bytes.end(), answer.begin(), answer.end());
    out.answer = true;
    out.delayMs = faults_.delayMs;
    log_.Frame("TX", answer.data(), answer.size());
    return out;
}

void Meter::DumpState(Clock::time_point now) {
    log_.Line("STATE BEGIN");
    log_.Line("address " + std::to_string(model_.Address()));
    log_.Line("firmware " + std::to_string(model_.Firmware()));
    for (const std::string& line : model_.Dump(now)) log_.Line("P " + line);
    log_.Line("requests " + std::to_string(requests_));
    log_.Line("answers " + std::to_string(answers_));
    log_.Line("STATE END");
}

}  // namespace emu
