// The five values the meter's own display can cycle through and their bits
// in parameter 39: bit i set shows item i. Higher bits have no item.
#pragma once

#include <array>
#include <cstdint>

namespace devdlg {

inline constexpr std::array<const char*, 5> kIndicationItems = {
    "Текущий расход (м^3/ч)", "Интеграл V+", "Интеграл V-", "Интеграл V", "Время наработки (ч)",
};

inline constexpr bool IndicationItemShown(uint16_t bits, std::size_t item) {
    return ((bits >> item) & 1u) != 0;
}

// The bit set for the ticked items; bits without an item stay 0.
inline constexpr uint16_t IndicationBits(const std::array<bool, kIndicationItems.size()>& ticked) {
    uint16_t bits = 0;
    for (std::size_t item = 0; item < ticked.size(); ++item)
        if (ticked[item]) bits = static_cast<uint16_t>(bits | (1u << item));
    return bits;
}

}  // namespace devdlg
