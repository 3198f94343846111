// What one request of the engine came to, as the engine hands it to its
// window (CExchange::RequestDone) once the answer has been analysed or the
// exchange failed: for the journal of writes and for work that waits for
// its own requests' results.
#pragma once

#include "params/DeviceValues.h"

#include <cstdint>
#include <string>
#include <vector>

struct RequestOutcome {
    uint16_t param = 0;
    bool write = false;
    uint8_t jobKind = 0;
    bool delivered = false;  // the transport brought an answer
    bool accepted = false;   // the request succeeded
    int errorCode = 0;       // the meter's error code, 0 for none
    std::string result;      // as the exchange log says it
    // The value bytes a write sent (little-endian); empty for the password.
    std::vector<uint8_t> sent;
    params::DeviceValues before;  // the values before the request (the backup)
    params::DeviceValues after;   // the values once it was analysed
    uint8_t address = 0;          // where the request went
    std::string line;             // the line, as the exchange log names it
};
