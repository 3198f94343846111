#include "transport/SystemText.h"

#include "base/SystemError.h"

#include <algorithm>
#include <cerrno>

namespace wire {
namespace {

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

// Length of the UTF-8 character that starts text (1 for anything else).
size_t FirstCharLength(const std::string& text) {
    if (text.empty()) return 0;
    const auto lead = static_cast<unsigned char>(text[0]);
    const size_t length = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 1;
    return std::min(length, text.size());
}

// The system's own text says the same as ours (a Russian system: "В
// соединении отказано" for "в соединении отказано"): no need to say it twice.
bool SaysTheSame(const std::string& own, const std::string& ours) {
    const size_t a = FirstCharLength(own);
    const size_t b = FirstCharLength(ours);
    return !own.empty() && own.size() - a == ours.size() - b &&
           own.compare(a, std::string::npos, ours, b, std::string::npos) == 0;
}

}  // namespace

std::string SystemReason(int errorNumber) {
    const std::string own = fw::SystemErrorText(errorNumber);
    const char* russian = RussianReason(errorNumber);
    if (!russian)
        return std::string("системная ошибка ") + std::to_string(errorNumber) + " (" + own + ")";
    if (SaysTheSame(own, russian)) return russian;
    return std::string(russian) + " (" + own + ")";
}

}  // namespace wire
