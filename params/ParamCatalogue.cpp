/*
 * Holds the request table of the meter's parameters and answers lookups by parameter number.
 * FindParam scans the table and hands out a pointer to the matching row, and ParamName builds on
 * it. IsFlowParam doesn't consult the table: it has its own list of numbers, so a new flow
 * parameter has to be entered in both places.
 */
#include "params/ParamCatalogue.h"

namespace params {
namespace {

// Parameter 45 has no request form of its own in the meter's documentation;
// it is read like the other 4-byte values, with L = 4.
constexpr ParamInfo kCatalogue[] = {
    {kPulseWeight, 4, true, false, "Вес импульса, л"},
    {kNominalDiameter, 1, true, false, "Диаметр условного прохода, мм"},
    {kAdcCode, 4, true, false, "Код АЦП"},
    {kDeadZone, 4, true, true, "Зона нечувствительности, л/с"},
    {kFlow, 4, true, false, "Расход, л/с"},
    {kNetAddress, 1, true, true, "Сетевой адрес"},
    {kFirmware, 1, true, false, "Версия ПО"},
    {kCalibAdc1, 4, true, false, "Калибровка 1: код АЦП"},
    {kCalibFlow1, 4, true, false, "Калибровка 1: расход"},
    {kCalibAdc2, 4, true, false, "Калибровка 2: код АЦП"},
    {kCalibFlow2, 4, true, false, "Калибровка 2: расход"},
    {kOperatingTime, 4, true, false, "Время наработки, мин"},
    {kTotalPlus, 4, true, false, "Объем V+"},
    {kTotalMinus, 4, true, false, "Объем V-"},
    {kTotal, 4, true, false, "Объем V"},
    {kCurrentLowLimit, 4, true, false, "Нижний предел расхода токового выхода, л/с"},
    {kCurrentHighLimit, 4, true, false, "Верхний предел расхода токового выхода, л/с"},
    {kIndication, 2, true, true, "Состав индикации"},
    {kIndicationTime, 1, true, true, "Время индикации параметра, с"},
    {kIndicationFilter, 2, true, true, "Постоянная фильтра индикации"},
    {kComparator2, 4, true, true, "Уровень компаратора 2, л/с"},
    {kComparator1, 4, true, true, "Уровень компаратора 1, л/с"},
    {kDose, 4, true, false, "Доза"},
    {kOutputModes, 2, true, true, "Режимы использования выходов"},
    {kTotalsExponent, 2, true, false, "Множитель интегралов"},
    {kBuildDate, 0, true, false, "Дата сборки ПО"},
    {kPassword, 4, false, true, "Пароль"},
    {kTimeStamp, 4, false, true, "Метка времени"},
};

}  // namespace

// Turns a failed lookup into an empty string, so the result can be printed without a null check.
const char* ParamName(uint16_t number) {
    const ParamInfo* info = FindParam(number);
    return info ? info->name : "";
}

// A linear scan, where the first match wins, so each number must keep a single row. The pointer
// refers to the constant table and stays valid for the whole run.
const ParamInfo* FindParam(uint16_t number) {
    for (const ParamInfo& info : kCatalogue)
        if (info.number == number) return &info;
    return nullptr;
}

// The calibration flows 10 and 12 are not in this list, so they count as ordinary floats here,
// though their names also speak of flow.
bool IsFlowParam(uint16_t number) {
    switch (number) {
        case kDeadZone:
        case kFlow:
        case kCurrentLowLimit:
        case kCurrentHighLimit:
        case kComparator2:
        case kComparator1:
            return true;
        default:
            return false;
    }
}

}  // namespace params
