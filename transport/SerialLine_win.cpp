// What a serial line does through the communications functions on Windows.
// Asio opens \\.\COMn overlapped and sets the DCB from the options; the
// rest is here.
#include "transport/SerialLine.h"

#include <windows.h>

namespace transport {

void SerialLine::MakeRaw() {
    const HANDLE port = port_.native_handle();
    DCB dcb{};
    dcb.DCBlength = sizeof dcb;
    if (::GetCommState(port, &dcb)) {
        // Raw bytes both ways: no XON/XOFF, no error character, no NUL stripping.
        dcb.fBinary = TRUE;
        dcb.fOutX = FALSE;
        dcb.fInX = FALSE;
        dcb.fErrorChar = FALSE;
        dcb.fNull = FALSE;
        dcb.fOutxDsrFlow = FALSE;
        dcb.fDsrSensitivity = FALSE;
        dcb.fAbortOnError = FALSE;
        ::SetCommState(port, &dcb);
    }
    SetDtr(true);
    ::PurgeComm(port, PURGE_RXCLEAR | PURGE_TXCLEAR);
}

void SerialLine::SetDtr(bool on) {
    if (!port_.is_open()) return;
    ::EscapeCommFunction(port_.native_handle(), on ? SETDTR : CLRDTR);
}

// Only what the driver already holds is read: ClearCommError tells how much,
// so the read below never waits for the line.
std::vector<uint8_t> SerialLine::TakeStaleInput() {
    std::vector<uint8_t> stale;
    if (!port_.is_open()) return stale;
    const HANDLE port = port_.native_handle();
    for (;;) {
        DWORD errors = 0;
        COMSTAT status{};
        if (!::ClearCommError(port, &errors, &status) || status.cbInQue == 0) break;
        std::vector<uint8_t> buffer(status.cbInQue);
        OVERLAPPED overlapped{};
        overlapped.hEvent = ::CreateEventW(nullptr, TRUE, FALSE, nullptr);
        DWORD got = 0;
        BOOL read =
            ::ReadFile(port, buffer.data(), static_cast<DWORD>(buffer.size()), &got, &overlapped);
        if (!read && ::GetLastError() == ERROR_IO_PENDING)
            read = ::GetOverlappedResult(port, &overlapped, &got, TRUE);
        ::CloseHandle(overlapped.hEvent);
        if (!read || got == 0) break;
        stale.insert(stale.end(), buffer.begin(), buffer.begin() + got);
    }
    return stale;
}

bool SerialLine::IsLineLost(const std::error_code& error) const {
    switch (error.value()) {
        case ERROR_INVALID_HANDLE:
        case ERROR_GEN_FAILURE:
        case ERROR_BAD_COMMAND:
        case ERROR_DEVICE_NOT_CONNECTED:
        case ERROR_DEVICE_REMOVED:
        case ERROR_FILE_NOT_FOUND:
            return true;
        default:
            return error == asio::error::eof;
    }
}

}  // namespace transport
