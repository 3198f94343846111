/*
 * Formats report lines from a pattern and a list of typed arguments without calling the C
 * library's printf. Printf walks the pattern once and takes the next argument at each conversion,
 * leaving integers to FormatDecimal and fractions to params::FormatFixed.
 */
#include "report/PrintfText.h"

#include "params/ValueText.h"

#include <charconv>
#include <cmath>
#include <vector>

namespace report {

std::string FormatDecimal(int64_t value, int minDigits) {
    const bool negative = value < 0;
    // The magnitude as unsigned, so that the smallest value has one too.
    const uint64_t magnitude =
        negative ? uint64_t(0) - static_cast<uint64_t>(value) : static_cast<uint64_t>(value);
    std::string digits = std::to_string(magnitude);
    if (static_cast<int>(digits.size()) < minDigits)
        digits.insert(0, static_cast<std::size_t>(minDigits) - digits.size(), '0');
    // The sign is added after the padding and does not count as a digit: -5 with minDigits 2 gives
    // "-05".
    return negative ? "-" + digits : digits;
}

std::string Printf(std::string_view pattern, std::initializer_list<PrintfArg> args) {
    std::string out;
    out.reserve(pattern.size() + 32);
    auto next = args.begin();
    // Gives null once the list is used up, so a surplus conversion prints nothing.
    auto take = [&]() -> const PrintfArg* {
        if (next == args.end()) return nullptr;
        return &*next++;
    };
    for (std::size_t i = 0; i < pattern.size(); ++i) {
        const char c = pattern[i];
        if (c != '%' || i + 1 >= pattern.size()) {
            out += c;
            continue;
        }
        const std::string_view rest = pattern.substr(i + 1);
        if (rest.starts_with('%')) {
            out += '%';
            i += 1;
        } else if (rest.starts_with('s')) {
            // An argument of the wrong kind is still used up, which keeps the later ones in step
            // with the pattern.
            if (const auto* a = take(); a && std::holds_alternative<std::string>(*a))
                out += std::get<std::string>(*a);
            i += 1;
        } else if (rest.starts_with('d')) {
            if (const auto* a = take(); a && std::holds_alternative<int64_t>(*a))
                out += FormatDecimal(std::get<int64_t>(*a));
            i += 1;
        } else if (rest.starts_with(".2d")) {
            if (const auto* a = take(); a && std::holds_alternative<int64_t>(*a))
                out += FormatDecimal(std::get<int64_t>(*a), 2);
            // Skips the three characters after the percent sign; the loop's own step passes the
            // sign itself.
            i += 3;
        } else if (rest.starts_with('f')) {
            if (const auto* a = take(); a && std::holds_alternative<double>(*a))
                out += params::FormatFixed(std::get<double>(*a), 6);
            i += 1;
        } else {
            // Only the percent sign is copied; the characters after it follow on the next passes,
            // and no argument is used.
            out += c;
        }
    }
    return out;
}

}  // namespace report
