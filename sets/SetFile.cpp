#include "sets/SetFile.h"

#include "base/LocalTime.h"
#include "base/RegularFile.h"
#include "base/SystemError.h"
#include "params/ParamCatalogue.h"
#include "params/ValueText.h"
#include "talvik/Version.h"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstdlib>
#include <ctime>
#include <vector>

namespace sets {
namespace {

constexpr const char* kTitleComment = "# TALVIK: набор настроек";
constexpr uint64_t kMaxSetFileSize = 64 * 1024;  // a set is a few hundred bytes

std::string Trimmed(const std::string& text) {
    const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r'; };
    std::size_t begin = 0, end = text.size();
    while (begin < end && blank(text[begin])) ++begin;
    while (end > begin && blank(text[end - 1])) --end;
    return text.substr(begin, end - begin);
}

// The byte offset of the first byte that is not UTF-8, or npos.
std::size_t FirstBadUtf8(const std::string& text) {
    std::size_t i = 0;
    while (i < text.size()) {
        const auto c = static_cast<unsigned char>(text[i]);
        int more = 0;
        unsigned least = 0;
        if (c < 0x80)
            more = 0;
        else if ((c & 0xE0) == 0xC0)
            more = 1, least = 0x80;
        else if ((c & 0xF0) == 0xE0)
            more = 2, least = 0x800;
        else if ((c & 0xF8) == 0xF0)
            more = 3, least = 0x10000;
        else
            return i;
        if (more > 0 && i + more >= text.size()) return i;  // cut short
        unsigned code = more == 0 ? c : (c & (0x3F >> more));
        for (int k = 1; k <= more; ++k) {
            const auto next = static_cast<unsigned char>(text[i + k]);
            if ((next & 0xC0) != 0x80) return i;
            code = code << 6 | (next & 0x3F);
        }
        if (more > 0 && (code < least || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)))
            return i;
        i += more + 1;
    }
    return std::string::npos;
}

bool WholeNumber(const std::string& text, int& value) {
    const auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    return ec == std::errc() && ptr == text.data() + text.size() && !text.empty();
}

bool IsHeaderKey(const std::string& key) {
    return key == "program" || key == "node" || key == "device" || key == "firmware" ||
           key == "time";
}

SetParseResult Refuse(int line, std::string message) {
    SetParseResult result;
    result.line = line;
    result.message = std::move(message);
    return result;
}

}  // namespace

std::string SetParseResult::Text() const {
    return line > 0 ? "строка " + params::FormatInt(line) + ": " + message : message;
}

std::string SetTimeText() { return fw::LocalTimeNowText("%Y-%m-%d %H:%M:%S"); }

SettingsSet SetOfValues(const params::DeviceValues& values, const std::string& node,
                        const std::string& device, const std::string& time) {
    SettingsSet set;
    set.program = std::string("TALVIK ") + talvik::kVersion;
    set.node = node;
    set.device = device;
    set.firmware = values.firmware;
    set.time = time;
    for (const uint16_t param : SetParamsOn(values.firmware))
        set.values[param] = WireOf(values, param);
    // The filter constant as the window shows and takes it: its absolute value.
    if (set.values.count(params::kIndicationFilter)) {
        const int filter = std::abs(static_cast<int>(values.indicationFilter));
        set.values[params::kIndicationFilter] = static_cast<WireValue>(std::min(filter, 32767));
    }
    return set;
}

std::string SetFileText(const SettingsSet& set) {
    std::string text = std::string(kTitleComment) + "\n";
    text += "format = " + params::FormatInt(kSetFormat) + "\n";
    text += "program = " + set.program + "\n";
    text += "node = " + set.node + "\n";
    text += "device = " + set.device + "\n";
    text += "firmware = " + params::FormatInt(set.firmware) + "\n";
    text += "time = " + set.time + "\n";
    for (const uint16_t param : kSetParams) {
        const auto found = set.values.find(param);
        if (found == set.values.end()) continue;
        std::string line = params::FormatInt(param) + " = " + ValueText(param, found->second);
        if (line.size() < 16) line.resize(16, ' ');
        text += line + " # " + SetParamLabel(param) + "\n";
    }
    return text;
}

SetParseResult ParseSetFile(const std::string& input) {
    std::string text = input;
    if (text.compare(0, 3, "\xEF\xBB\xBF") == 0) text.erase(0, 3);
    if (const std::size_t bad = FirstBadUtf8(text); bad != std::string::npos) {
        int line = 1;
        for (std::size_t i = 0; i < bad; ++i) line += text[i] == '\n';
        return Refuse(line, "текст не в кодировке UTF-8");
    }

    SettingsSet set;
    bool formatSeen = false;
    std::map<uint16_t, int> lineOf;  // where each parameter was given
    int lineNumber = 0;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        const std::string raw = text.substr(start, end - start);
        start = end + 1;
        ++lineNumber;
        const std::string line = Trimmed(raw);
        if (line.empty() || line[0] == '#') continue;
        const std::size_t eq = line.find('=');
        if (eq == std::string::npos)
            return Refuse(lineNumber, "ожидается «ключ = значение»: " + line);
        const std::string key = Trimmed(line.substr(0, eq));
        std::string value = Trimmed(line.substr(eq + 1));

        if (key == "format") {
            int format = 0;
            if (formatSeen) return Refuse(lineNumber, "строка формата повторяется");
            if (!WholeNumber(value, format) || format != kSetFormat)
                return Refuse(lineNumber, "неизвестная версия формата набора: " + value +
                                              " (известна " + params::FormatInt(kSetFormat) + ")");
            formatSeen = true;
            continue;
        }
        if (!formatSeen)
            return Refuse(lineNumber,
                          "не файл набора настроек: первой должна быть строка «format = " +
                              params::FormatInt(kSetFormat) + "»");
        if (IsHeaderKey(key)) {
            if (key == "program")
                set.program = value;
            else if (key == "node")
                set.node = value;
            else if (key == "device")
                set.device = value;
            else if (key == "time")
                set.time = value;
            else if (!WholeNumber(value, set.firmware) || set.firmware < 0 || set.firmware > 255)
                return Refuse(lineNumber, "версия ПО должна быть числом от 0 до 255: " + value);
            continue;
        }
        int number = 0;
        if (!WholeNumber(key, number)) return Refuse(lineNumber, "неизвестный ключ «" + key + "»");
        if (number < 0 || number > 0xFFFF || !InSet(static_cast<uint16_t>(number)))
            return Refuse(lineNumber, "параметр " + key +
                                          " не входит в набор настроек (в наборе: 4, 40, 41, "
                                          "43, 44, 39, 48)");
        const auto param = static_cast<uint16_t>(number);
        if (const std::size_t hash = value.find('#'); hash != std::string::npos)
            value = Trimmed(value.substr(0, hash));
        if (const auto before = lineOf.find(param); before != lineOf.end())
            return Refuse(lineNumber, "параметр " + key + " уже задан в строке " +
                                          params::FormatInt(before->second));
        std::string reason;
        const std::optional<WireValue> parsed = ParseValue(param, value, reason);
        if (!parsed) return Refuse(lineNumber, "параметр " + key + ": " + reason);
        set.values[param] = *parsed;
        lineOf[param] = lineNumber;
    }
    if (!formatSeen) return Refuse(0, "не файл набора настроек: нет строки «format = 1»");
    if (set.values.empty()) return Refuse(0, "в наборе нет ни одного параметра");
    SetParseResult result;
    result.ok = true;
    result.set = std::move(set);
    return result;
}

SetParseResult ReadSetFile(const std::string& path) {
    fw::RegularFileOpen open = fw::OpenRegularFile(path, kMaxSetFileSize);
    using Outcome = fw::RegularFileOpen::Outcome;
    switch (open.outcome) {
        case Outcome::Opened:
            break;
        case Outcome::Missing:
            return Refuse(0, "файл не найден");
        case Outcome::NotRegular:
            return Refuse(0, "не обычный файл");
        case Outcome::TooLarge:
            return Refuse(0, "файл слишком велик для набора настроек");
        case Outcome::Failed:
            return Refuse(0, fw::SystemErrorText(open.systemError));
    }
    std::string bytes;
    char buffer[4096];
    for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, open.file.get())) > 0;)
        bytes.append(buffer, n);
    if (std::ferror(open.file.get())) return Refuse(0, fw::SystemErrorText(errno));
    return ParseSetFile(bytes);
}

}  // namespace sets
