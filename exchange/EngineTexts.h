// Texts the engine shows or writes into the main window (UTF-8).
#pragma once

namespace engine_text {

// Captions
inline constexpr const char* kCaptionError = "Ошибка";
inline constexpr const char* kCaptionInformation = "Информация";
inline constexpr const char* kCaptionWarning = "Предупреждение";

// Readout box
inline constexpr const char* kConnectHint =
    "ДЛЯ СВЯЗИ С ПРИБОРОМ\r\nВЫБЕРИТЕ ПУНКТ МЕНЮ\r\n\"СОЕДИНЕНИЕ-БАЗА УЗЛОВ\r\nУЧЕТА\"";
inline constexpr const char* kSearching = "ПОИСК ДАТЧИКА\r\n";
inline constexpr const char* kDeviceFound = "ДАТЧИК НАЙДЕН\r\n";
inline constexpr const char* kDeviceNotFound = "ДАТЧИК НЕ НАЙДЕН\r\n";
inline constexpr const char* kTriggerBusy = "X";
// Second line of the readout during a search.
inline constexpr const char* kRequestProgressFormat = "Запрос %d из %d";
// While a modem dials (the window adds the seconds so far).
inline constexpr const char* kDialling = "Набор номера...";
// The status text after a write the meter took.
inline constexpr const char* kWritten = "Записано";
// The status text after the meter's answer to the password.
inline constexpr const char* kPasswordAccepted = "Пароль принят";
inline constexpr const char* kPasswordRefused = "Пароль не принят";

// Transport library
inline constexpr const char* kLibraryNotLoaded = "Не удалось загрузить библиотеку транспорта!";
inline constexpr const char* kLibraryMissingExport = "Не была загружена библиотека транспорта!";
inline constexpr const char* kTransportNotCreated = "Ошибка при создании транспорта!";
inline constexpr const char* kNoTransportPointer =
    "Недопустимое значение указателя на интерфейс передачи (NULL)!";
inline constexpr const char* kConnectFailed = "Не удалось установить соединение!";
// After a failed IP connection: where the address and port come from.
inline constexpr const char* kCheckIpFields =
    "Проверьте IP-адрес и порт прибора в базе узлов учета.";
inline constexpr const char* kTimeoutMark = "тайм-аут";

// Requests and answers
inline constexpr const char* kInvalidRequest = "Попытка создания недопустимого запроса!";
inline constexpr const char* kInvalidAnalysis = "Анализ недопустимого запроса!";
inline constexpr const char* kErrorCodeFormat = "Ответ содержит код ошибки! Код %d";
inline constexpr const char* kErrorCode1 = "Ошибка связи!";
inline constexpr const char* kErrorCode2 =
    "Ошибка: попытка чтения параметра, доступного только для записи!";
inline constexpr const char* kErrorCode34 = "Ошибка формирования пакета данных!";
inline constexpr const char* kErrorCode5 =
    "Ошибка: попытка записи параметра, доступного только для чтения!";
inline constexpr const char* kErrorCode6 =
    "Ошибка: у Вас нет прав доступа.Необходимо ввести пароль!";
inline constexpr const char* kInvalidTotalsExponent =
    "Недопустимое значение множителя для интергралов!";
// An answer with fewer bytes than its parameter needs, and an answer length
// outside the buffer: nothing of such an answer is decoded.
inline constexpr const char* kShortAnswerFormat =
    "Неполный ответ прибора: получено байт %d, требуется %d!";
inline constexpr const char* kBadAnswerLength = "Недопустимая длина ответа прибора!";

// Write values
inline constexpr const char* kEnterDeadZone = "Введите значение для зоны нечувствительности!";
inline constexpr const char* kEnterNetAddress = "Введите сетевой адрес!";
inline constexpr const char* kEnterIndicationTime = "Введите значение времени индикации!";
inline constexpr const char* kEnterIndicationFilter =
    "Введите значение постоянной фильтра индикации!";
inline constexpr const char* kEnterValue = "Введите значение!";

}  // namespace engine_text
