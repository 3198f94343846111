// A meter for the ScriptedTransport: it answers request bodies from a table
// of parameter values the way the device family does (read answers, write
// acknowledgements, error codes), so engine and window tests can run whole
// searches and writes in-process. Answers are ADDR CMD B2 DATA without CRC.
#pragma once

#include "tests/support/ScriptedTransport.h"

#include <cstdint>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace test_support {

// Answer frames as the transport hands them back.
std::vector<uint8_t> ReadAnswer(uint8_t address, const std::vector<uint8_t>& data);
std::vector<uint8_t> WriteAck(uint8_t address);
// letter: 0x66 read, 0x65 write; data: the value for code 1, else empty.
std::vector<uint8_t> ErrorAnswer(uint8_t address, uint8_t letter, uint8_t code,
                                 const std::vector<uint8_t>& data = {});

// Little-endian value bytes.
std::vector<uint8_t> FloatBytes(float value);
std::vector<uint8_t> U16Bytes(uint16_t value);
std::vector<uint8_t> U32Bytes(uint32_t value);
std::vector<uint8_t> TextBytes(const std::string& text);

class ScriptedMeter {
public:
    explicit ScriptedMeter(uint8_t address = 1);

    // A plausible configuration for the firmware version (values of every
    // parameter the search reads).
    void LoadDefaults(uint8_t firmware);
    void SetValue(uint16_t param, std::vector<uint8_t> bytes);
    std::optional<std::vector<uint8_t>> Value(uint16_t param) const;
    // Reads and writes of param answer with this error code (code 1 carries
    // the value, as the device sends it).
    void SetError(uint16_t param, uint8_t code);
    void ClearError(uint16_t param);
    // Requests for param get no answer: the exchange fails with this text.
    void SetSilent(uint16_t param, std::string errorText = "Превышен тайм-аут ожидания ответа");
    void ClearSilent(uint16_t param);
    // Writes need access: without it they answer 6; a write of 176 with this
    // password grants it, a wrong one answers 6.
    void RequirePassword(uint32_t password);
    void RevokeAccess();

    uint8_t Address() const;
    // Values written, in order (parameter, value bytes).
    std::vector<std::pair<uint16_t, std::vector<uint8_t>>> Writes() const;

    ScriptedReply Answer(const RecordedExchange& request);
    // A responder for ScriptedTransport::SetResponder bound to this meter.
    ScriptedTransport::Responder Responder();

private:
    mutable std::mutex mutex_;
    uint8_t address_;
    std::map<uint16_t, std::vector<uint8_t>> values_;
    std::map<uint16_t, uint8_t> errors_;
    std::map<uint16_t, std::string> silent_;
    std::optional<uint32_t> password_;
    bool access_ = true;
    std::vector<std::pair<uint16_t, std::vector<uint8_t>>> writes_;
};

}  // namespace test_support
