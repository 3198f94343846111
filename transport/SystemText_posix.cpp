#include "transport/SystemText.h"

#include <cerrno>

namespace wire {

const char* RussianReason(int e) {
    switch (e) {
        case EACCES:
        case EPERM:
            // The usual cause on Linux: the user is not in the serial ports' group.
            return "нет прав доступа к устройству; пользователю нужен доступ к последовательным "
                   "портам: "
                   "членство в группе dialout (команда: sudo usermod -aG dialout $USER, затем "
                   "выйти "
                   "из системы и войти снова)";
        case ENOENT:
            return "устройство не существует";
        case ENODEV:
        case ENXIO:
            return "устройство отсутствует";
        case EBUSY:
            return "устройство занято другой программой";
        case EIO:
            return "ошибка ввода-вывода";
        case ENOTTY:
            return "устройство не является последовательным портом";
        case ECONNREFUSED:
            return "в соединении отказано";
        case ECONNRESET:
            return "соединение сброшено удалённой стороной";
        case ETIMEDOUT:
            return "истёк тайм-аут соединения";
        case EHOSTUNREACH:
            return "узел недоступен";
        case ENETUNREACH:
            return "сеть недоступна";
        case EADDRNOTAVAIL:
            return "адрес недоступен";
        case EPIPE:
            return "соединение закрыто удалённой стороной";
        default:
            return nullptr;
    }
}

}  // namespace wire
