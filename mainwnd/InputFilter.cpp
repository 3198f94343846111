#include "mainwnd/InputFilter.h"

#include <cstddef>
#include <cstdint>

namespace mainwnd {
namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Index of the first character the filter refuses, or npos.
size_t FirstOffending(FieldFilter filter, std::string_view text)
{
    bool pointSeen = false;
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (IsDigit(c))
            continue;
        switch (filter) {
        case FieldFilter::Address:
        case FieldFilter::DisplayTime:
        case FieldFilter::Digits:
            return i;
        case FieldFilter::Decimal:
        case FieldFilter::SignedDecimal:
            if (c == '.' && !pointSeen) {
                pointSeen = true;
                continue;
            }
            if (c == '-' && i == 0 && filter == FieldFilter::SignedDecimal)
                continue;
            return i;
        case FieldFilter::Any:
            // The fields are one line high: a line break never belongs.
            if (c == '\r' || c == '\n')
                return i;
            continue;
        }
    }
    return std::string_view::npos;
}

// Decimal value of a text of digits, saturated well above any limit here.
uint32_t DigitsValue(std::string_view digits)
{
    uint32_t value = 0;
    for (char c : digits) {
        value = value * 10 + static_cast<uint32_t>(c - '0');
        if (value > 100000)
            return 100000;
    }
    return value;
}

bool BreaksRange(FieldFilter filter, std::string_view digits)
{
    if (digits.empty())
        return false;
    const uint32_t value = DigitsValue(digits);
    switch (filter) {
    case FieldFilter::Address: return value < 1 || value > 255;
    case FieldFilter::DisplayTime: return value > 255;
    default: return false;
    }
}

// Length of the UTF-8 character that ends the text, so that the range rule
// never leaves half a character behind.
size_t LastCharLength(std::string_view text)
{
    size_t n = 1;
    while (n < text.size() && (static_cast<unsigned char>(text[text.size() - n]) & 0xC0) == 0x80)
        ++n;
    return n;
}

}  // namespace

std::string FilterOnce(FieldFilter filter, std::string_view text)
{
    const size_t bad = FirstOffending(filter, text);
    if (bad != std::string_view::npos)
        return std::string(text.substr(0, bad));
    if (BreaksRange(filter, text))
        return std::string(text.substr(0, text.size() - LastCharLength(text)));
    return std::string(text);
}

std::string ApplyFilter(FieldFilter filter, std::string_view text)
{
    std::string current(text);
    for (;;) {
        std::string next = FilterOnce(filter, current);
        if (next == current)
            return current;
        current = std::move(next);
    }
}

}  // namespace mainwnd
