/*
 * Decodes meter bytes as Windows-1251, whole if no zero occurs.
 */
#include "exchange/MeterText.h"

#include "base/Cp1251.h"

namespace exchange {

std::string MeterText(std::string_view bytes) {
    return fw::DecodeCp1251(bytes.substr(0, bytes.find('\0')));
}

}  // namespace exchange
