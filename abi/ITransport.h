// The binary interface between the program and a transport library.
// Any library built for the program, ours or another, must fit it: the
// slot order of the two interfaces and the layout of both parameter blocks
// may not change. Both blocks are passed by value.
#pragma once

#include "abi/ConnectionTypes.h"
#include "abi/MessageKinds.h"

#include <cstdint>

#if defined(_WIN32)
#define TALVIK_TRANSPORT_EXPORT __declspec(dllexport)
#else
#define TALVIK_TRANSPORT_EXPORT __attribute__((visibility("default")))
#endif

#if defined(__GNUC__)
// The interfaces have no virtual destructor on purpose: Release destroys.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wnon-virtual-dtor"
#endif

class ITransportEvents {  // three slots only
public:
    virtual int32_t OnActivity2(int32_t, int32_t) = 0;                              // slot 0
    virtual int32_t OnActivity1(int32_t, int32_t) = 0;                              // slot 1
    virtual int32_t OnMessage(const char* text, uint32_t kind, int32_t value) = 0;  // slot 2
};

struct ConnectParams {          // the thirteen values, in order
    int32_t type, port, speed;  // 0, 1, 2 (type: a TransportConnectionType)
    const char* text1;          // 3: 260-byte buffer
    const char* text2;          // 4: 260-byte buffer
    int32_t dialMode, readTimeoutMs, connectTimeoutS, mode;  // 5, 6, 7, 8
    int32_t reserved[3];                                     // 9, 10, 11
    ITransportEvents* events;                                // 12
};

struct ExchangeParams {  // the sixteen values, in order
    const uint8_t* request;
    int32_t requestLength;  // 0, 1
    uint8_t* answer;
    int32_t answerCapacity;     // 2, 3
    int32_t* answerLength;      // 4
    int32_t attempts, pauseMs;  // 5, 6
    int32_t reserved1[4];       // 7 to 10
    int32_t address;            // 11
    int32_t reserved2[4];       // 12 to 15
};

class ITransport {  // Release destroys the object
public:
    virtual int32_t Reserved0() = 0;  // slot 0, never called
    virtual int32_t Reserved1() = 0;  // slot 1, never called
    virtual void Release() = 0;       // slot 2
    virtual int32_t Connect(ConnectParams) = 0;
    virtual int32_t Close() = 0;
    virtual int32_t Abort() = 0;
    virtual const char* GetErrorText() = 0;  // UTF-8 on Linux
    virtual int32_t Exchange(ExchangeParams) = 0;
};

#if defined(__GNUC__)
#pragma GCC diagnostic pop
#endif

extern "C" TALVIK_TRANSPORT_EXPORT ITransport* CreateTransport();
using CreateTransportFn = ITransport* (*)();
