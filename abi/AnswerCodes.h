// Error codes: byte 2 of an answer whose command byte has the error bit set
// (abi/RequestLetters.h), in place of the value's length.
#pragma once

#include <cstdint>

enum AnswerCode : uint8_t {
    kCodeSoft = 1,        // a link error; the value still follows
    kCodeWriteOnly = 2,   // read of a write-only parameter
    kCodeBadRequest = 3,  // unknown number, or L differs from the parameter's length
    kCodeMalformed = 4,   // the body is not of the request form
    kCodeReadOnly = 5,    // write of a read-only parameter
    kCodeNoAccess = 6,    // password missing, wrong or expired
};
