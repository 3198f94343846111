#include "transport/SystemText.h"

#include <windows.h>
#include <winsock2.h>

namespace wire {

const char* RussianReason(int e) {
    switch (e) {
        case ERROR_ACCESS_DENIED:
            // Windows opens a COM port for one program at a time.
            return "порт занят другой программой или нет прав доступа к нему";
        case ERROR_FILE_NOT_FOUND:
        case ERROR_PATH_NOT_FOUND:
            return "устройство не существует";
        case ERROR_DEV_NOT_EXIST:
        case ERROR_DEVICE_NOT_CONNECTED:
        case ERROR_DEVICE_REMOVED:
            return "устройство отсутствует";
        case ERROR_SHARING_VIOLATION:
        case ERROR_BUSY:
            return "устройство занято другой программой";
        case ERROR_GEN_FAILURE:
        case ERROR_IO_DEVICE:
            return "ошибка ввода-вывода";
        case ERROR_INVALID_FUNCTION:
        case ERROR_NOT_SUPPORTED:
            return "устройство не является последовательным портом";
        case WSAECONNREFUSED:
        case ERROR_CONNECTION_REFUSED:
            return "в соединении отказано";
        case WSAECONNRESET:
            return "соединение сброшено удалённой стороной";
        case WSAETIMEDOUT:
        case ERROR_SEM_TIMEOUT:
            return "истёк тайм-аут соединения";
        case WSAEHOSTUNREACH:
        case ERROR_HOST_UNREACHABLE:
            return "узел недоступен";
        case WSAENETUNREACH:
        case ERROR_NETWORK_UNREACHABLE:
            return "сеть недоступна";
        case WSAEADDRNOTAVAIL:
            return "адрес недоступен";
        case WSAESHUTDOWN:
        case ERROR_BROKEN_PIPE:
            return "соединение закрыто удалённой стороной";
        default:
            return nullptr;
    }
}

}  // namespace wire
