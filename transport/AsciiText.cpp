/*
 * Cuts white space off both ends of a string; bytes are cast to unsigned char because std::isspace
 * is undefined for negative values.
 */
#include "transport/AsciiText.h"

#include <cctype>

namespace wire {

std::string Trimmed(const std::string& text) {
    size_t begin = 0, end = text.size();
    while (begin < end && std::isspace(static_cast<unsigned char>(text[begin]))) ++begin;
    while (end > begin && std::isspace(static_cast<unsigned char>(text[end - 1]))) --end;
    return text.substr(begin, end - begin);
}

}  // namespace wire
