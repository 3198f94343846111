/*
 * Simulates a meter that answers request bodies from a table of parameter bytes. Answer does the
 * work under mutex_: it checks address and shape, applies scripted silence and errors, then serves
 * a read or carries out a write. The order of these checks decides which error a request with
 * several faults gets. Accepted writes change the table, the access flag or the meter's own
 * address, so later answers depend on earlier requests. Responder hands Answer to a
 * ScriptedTransport.
 */
#include "tests/support/ScriptedMeter.h"

#include "abi/RequestLetters.h"

#include <bit>

namespace test_support {
namespace {

// Value lengths the device expects (0 for the text of 80).
std::optional<uint8_t> LengthOf(uint16_t param) {
    // An empty result means an unknown parameter, which Answer turns into error 3. The 0 for
    // parameter 80 is a valid length, so test the optional and not the number.
    switch (param) {
        case 2:
        case 7:
        case 8:
        case 40:
            return 1;
        case 39:
        case 41:
        case 48:
        case 49:
            return 2;
        case 80:
            return 0;
        case 1:
        case 3:
        case 4:
        case 5:
        case 9:
        case 10:
        case 11:
        case 12:
        case 27:
        case 28:
        case 29:
        case 30:
        case 35:
        case 36:
        case 43:
        case 44:
        case 45:
        case 176:
        case 179:
            return 4;
        default:
            return std::nullopt;
    }
}

bool ReadOnly(uint16_t param) {
    // Lists the writable parameters; a number added to LengthOf stays read-only until it is named
    // here as well.
    switch (param) {
        case 4:
        case 7:
        case 39:
        case 40:
        case 41:
        case 43:
        case 44:
        case 48:
        case 176:
        case 179:
            return false;
        default:
            return true;
    }
}

uint32_t ToU32(const std::vector<uint8_t>& b) {
    uint32_t v = 0;
    // Lowest byte first: {0x39, 0x30} gives 0x3039, which is 12345. Missing bytes count as zero
    // and bytes after the fourth are ignored.
    for (std::size_t k = 0; k < b.size() && k < 4; ++k) v |= static_cast<uint32_t>(b[k]) << (8 * k);
    return v;
}

}  // namespace

std::vector<uint8_t> ReadAnswer(uint8_t address, const std::vector<uint8_t>& data) {
    // The length byte holds the size modulo 256, so it is right for at most 255 data bytes.
    std::vector<uint8_t> a{address, kCommandRead, static_cast<uint8_t>(data.size())};
    a.insert(a.end(), data.begin(), data.end());
    return a;
}

std::vector<uint8_t> WriteAck(uint8_t address) { return {address, kCommandWrite, 0}; }

std::vector<uint8_t> ErrorAnswer(uint8_t address, uint8_t letter, uint8_t code,
                                 const std::vector<uint8_t>& data) {
    // The error bit in the command byte tells this from a normal answer; the third byte then
    // carries the code instead of a length.
    std::vector<uint8_t> a{address, static_cast<uint8_t>(letter | kAnswerErrorBit), code};
    a.insert(a.end(), data.begin(), data.end());
    return a;
}

// Sends the bit pattern of the float, not a converted number: 1.0f is 0x3F800000 and becomes 00 00
// 80 3F.
std::vector<uint8_t> FloatBytes(float value) { return U32Bytes(std::bit_cast<uint32_t>(value)); }
std::vector<uint8_t> U16Bytes(uint16_t value) {
    return {static_cast<uint8_t>(value), static_cast<uint8_t>(value >> 8)};
}
std::vector<uint8_t> U32Bytes(uint32_t value) {
    return {static_cast<uint8_t>(value), static_cast<uint8_t>(value >> 8),
            static_cast<uint8_t>(value >> 16), static_cast<uint8_t>(value >> 24)};
}
std::vector<uint8_t> TextBytes(const std::string& text) { return {text.begin(), text.end()}; }

ScriptedMeter::ScriptedMeter(uint8_t address) : address_(address) {}

void ScriptedMeter::LoadDefaults(uint8_t firmware) {
    std::lock_guard lock(mutex_);
    values_[1] = FloatBytes(0.5f);
    values_[2] = {50};
    values_[3] = FloatBytes(1234.7f);
    values_[4] = FloatBytes(0.01f);
    values_[5] = FloatBytes(2.5f);
    // Copies the address the meter listens on. SetValue on 7 changes just this table entry; a
    // write request through Answer changes address_ too.
    values_[7] = {address_};
    values_[8] = {firmware};
    values_[9] = FloatBytes(100.0f);
    values_[10] = FloatBytes(0.0f);
    values_[11] = FloatBytes(4000.0f);
    values_[12] = FloatBytes(10.0f);
    values_[27] = U32Bytes(123456);
    values_[28] = U32Bytes(250);
    // Negative numbers travel in two's complement: -40 is 0xFFFFFFD8, sent as D8 FF FF FF.
    values_[29] = U32Bytes(static_cast<uint32_t>(-40));
    values_[30] = U32Bytes(210);
    values_[35] = FloatBytes(0.0f);
    values_[36] = FloatBytes(20.0f);
    values_[39] = U16Bytes(0x15);
    values_[40] = {5};
    values_[41] = U16Bytes(static_cast<uint16_t>(-5));
    values_[43] = FloatBytes(2.0f);
    values_[44] = FloatBytes(1.0f);
    values_[45] = U32Bytes(777);
    values_[48] = U16Bytes(0x0201);
    values_[49] = U16Bytes(1);
    values_[80] = TextBytes("12.03.2010");
}

void ScriptedMeter::SetValue(uint16_t param, std::vector<uint8_t> bytes) {
    std::lock_guard lock(mutex_);
    // The length is not checked against LengthOf, so a later read returns these bytes as they are,
    // with their real size in the answer.
    values_[param] = std::move(bytes);
}

std::optional<std::vector<uint8_t>> ScriptedMeter::Value(uint16_t param) const {
    std::lock_guard lock(mutex_);
    auto it = values_.find(param);
    if (it == values_.end()) return std::nullopt;
    return it->second;
}

void ScriptedMeter::SetError(uint16_t param, uint8_t code) {
    std::lock_guard lock(mutex_);
    errors_[param] = code;
}

void ScriptedMeter::ClearError(uint16_t param) {
    std::lock_guard lock(mutex_);
    errors_.erase(param);
}

void ScriptedMeter::SetSilent(uint16_t param, std::string errorText) {
    std::lock_guard lock(mutex_);
    silent_[param] = std::move(errorText);
}

void ScriptedMeter::ClearSilent(uint16_t param) {
    std::lock_guard lock(mutex_);
    silent_.erase(param);
}

void ScriptedMeter::RequirePassword(uint32_t password) {
    std::lock_guard lock(mutex_);
    // Until this is called access_ is true and writes need no password. With no password set, a
    // well-formed write of 176 is accepted whatever its value.
    password_ = password;
    access_ = false;
}

void ScriptedMeter::RevokeAccess() {
    std::lock_guard lock(mutex_);
    access_ = false;
}

uint8_t ScriptedMeter::Address() const {
    std::lock_guard lock(mutex_);
    return address_;
}

std::vector<std::pair<uint16_t, std::vector<uint8_t>>> ScriptedMeter::Writes() const {
    std::lock_guard lock(mutex_);
    return writes_;
}

ScriptedReply ScriptedMeter::Answer(const RecordedExchange& request) {
    std::lock_guard lock(mutex_);
    const auto& body = request.body;
    // A request for another address gets a timeout rather than an error answer, as nobody on the
    // line would reply. The size check makes the reads of body[0] to body[4] below valid.
    if (request.address != address_ || body.size() < 5)
        return ScriptedReply::Failure("Превышен тайм-аут ожидания ответа");
    const uint8_t letter = body[0];
    // The parameter number comes high byte first, unlike the values: 00 B0 is 176.
    const uint16_t param = static_cast<uint16_t>(body[1] << 8 | body[2]);
    const uint8_t length = body[4];
    // Checked before anything else about the parameter, so silence wins over a scripted error and
    // works for unknown numbers too.
    if (auto s = silent_.find(param); s != silent_.end()) return ScriptedReply::Failure(s->second);

    const auto expected = LengthOf(param);
    // Comes before the scripted errors, so SetError has no effect on a parameter that LengthOf
    // does not know.
    if (!expected) return ScriptedReply::Answer(ErrorAnswer(address_, letter, 3));
    if (auto e = errors_.find(param); e != errors_.end()) {
        std::vector<uint8_t> data;
        // The count check keeps operator[] from adding an empty entry for a parameter without a
        // value.
        if (e->second == 1 && values_.count(param)) data = values_[param];
        return ScriptedReply::Answer(ErrorAnswer(address_, letter, e->second, data));
    }
    if (letter == kCommandRead) {
        // A read is exactly five bytes and must name the expected length: 4 for parameter 4, but 0
        // for 80, although its answer carries the whole text.
        if (body.size() != 5 || length != *expected)
            return ScriptedReply::Answer(ErrorAnswer(address_, letter, 4));
        // These two can be written but not read.
        if (param == 176 || param == 179)
            return ScriptedReply::Answer(ErrorAnswer(address_, letter, 2));
        // A known parameter that was never given a value answers with zero data bytes.
        return ScriptedReply::Answer(ReadAnswer(address_, values_[param]));
    }
    // A write repeats its length in bytes 4 and 5 before the data, so a 4-byte value makes a body
    // of 10. The size is compared first: a 5-byte body fails there, before body[5] is read.
    if (letter != kCommandWrite || body.size() != 6u + length || body[5] != length ||
        length != *expected)
        return ScriptedReply::Answer(ErrorAnswer(address_, letter, 4));
    if (ReadOnly(param)) return ScriptedReply::Answer(ErrorAnswer(address_, letter, 5));
    const std::vector<uint8_t> value(body.begin() + 6, body.end());
    if (param == 176) {
        if (password_ && ToU32(value) != *password_)
            return ScriptedReply::Answer(ErrorAnswer(address_, letter, 6));
        // Access stays open for later requests until RevokeAccess or RequirePassword closes it.
        // The password is logged in writes_ but not stored as a value.
        access_ = true;
        writes_.emplace_back(param, value);
        return ScriptedReply::Answer(WriteAck(address_));
    }
    // 179 needs no access and, as below, leaves the table alone; it is only logged.
    if (param != 179 && !access_) return ScriptedReply::Answer(ErrorAnswer(address_, letter, 6));
    writes_.emplace_back(param, value);
    // Saved before a write of 7 changes address_. A meter at 1 that is told to become 5
    // acknowledges as 1, and the next request to 1 times out.
    const uint8_t answeringAddress = address_;
    if (param != 179) values_[param] = value;
    if (param == 7) address_ = value[0];  // the new address holds after this answer
    return ScriptedReply::Answer(WriteAck(answeringAddress));
}

ScriptedTransport::Responder ScriptedMeter::Responder() {
    // Captures this, so the meter must outlive its use by the transport.
    return [this](const RecordedExchange& request) { return Answer(request); };
}

}  // namespace test_support
