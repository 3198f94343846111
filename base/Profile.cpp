#include "base/Profile.h"

#include "base/AtomicFile.h"
#include "base/Cp1251.h"
#include "base/FsPath.h"
#include "base/PathSeparators.h"
#include "base/RegularFile.h"
#include "base/SystemError.h"
#include "base/UserFolders.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <mutex>
#include <optional>
#include <set>
#include <vector>

namespace fw {
namespace {

std::mutex g_mutex;  // one read-modify-write at a time in this process
std::string g_path;

// One line of the file with its own line end ("" for a last line without).
struct Line {
    std::string text;
    std::string eol;
};

// Joining text and eol of the lines in order gives the content back exactly, which lets a write
// keep untouched lines as they were. "a\r\nb" gives {"a", "\r\n"} and {"b", ""}; empty content
// gives no lines.
std::vector<Line> SplitLines(const std::string& content) {
    std::vector<Line> lines;
    std::size_t pos = 0;
    while (pos < content.size()) {
        std::size_t end = content.find_first_of("\r\n", pos);
        if (end == std::string::npos) {
            lines.push_back({content.substr(pos), ""});
            break;
        }
        std::size_t next = end + 1;
        // CR LF counts as one line end; a lone CR or a lone LF ends a line as well.
        if (content[end] == '\r' && next < content.size() && content[next] == '\n') ++next;
        lines.push_back({content.substr(pos, end - pos), content.substr(end, next - end)});
        pos = next;
    }
    return lines;
}

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

// The result is a view into the caller's text, so that text must outlive it and stay unchanged.
std::string_view Trim(std::string_view s) {
    while (!s.empty() && IsBlank(s.front())) s.remove_prefix(1);
    while (!s.empty() && IsBlank(s.back())) s.remove_suffix(1);
    return s;
}

// Case folding of Windows-1251 letters: Latin, Cyrillic and the letters of
// the upper half that come in pairs.
unsigned char Fold(unsigned char c) {
    if (c >= 'A' && c <= 'Z') return static_cast<unsigned char>(c + 32);
    // The main Cyrillic capitals lie 32 below their small letters, as in ASCII: 0xC0 becomes 0xE0.
    // The pairs in the switch have no common distance.
    if (c >= 0xC0 && c <= 0xDF) return static_cast<unsigned char>(c + 32);
    switch (c) {
        case 0xA8:
            return 0xB8;  // Ё
        case 0xA1:
            return 0xA2;  // Ў
        case 0xA3:
            return 0xBC;  // Ј
        case 0xA5:
            return 0xB4;  // Ґ
        case 0xAA:
            return 0xBA;  // Є
        case 0xAF:
            return 0xBF;  // Ї
        case 0xB2:
            return 0xB3;  // І
        case 0xBD:
            return 0xBE;  // Ѕ
        case 0x80:
            return 0x90;  // Ђ
        case 0x81:
            return 0x83;  // Ѓ
        case 0x8A:
            return 0x9A;  // Љ
        case 0x8C:
            return 0x9C;  // Њ
        case 0x8D:
            return 0x9D;  // Ќ
        case 0x8E:
            return 0x9E;  // Ћ
        case 0x8F:
            return 0x9F;  // Џ
        default:
            return c;
    }
}

bool SameName(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (Fold(static_cast<unsigned char>(a[i])) != Fold(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}

// "[name]" → name; nothing for other lines.
std::optional<std::string_view> SectionName(std::string_view line) {
    std::string_view t = Trim(line);
    if (t.empty() || t.front() != '[') return std::nullopt;
    t.remove_prefix(1);
    const std::size_t close = t.find(']');
    // A header without ']' still counts, with the rest of the line as its name; text after ']' is
    // ignored.
    if (close != std::string_view::npos) t = t.substr(0, close);
    return Trim(t);
}

// "key = value" → key and the position of '='; comments and lines without
// '=' hold no key.
std::optional<std::string_view> KeyName(std::string_view line, std::size_t* eq = nullptr) {
    std::string_view t = Trim(line);
    if (t.empty() || t.front() == ';' || t.front() == '[') return std::nullopt;
    // Searched in the untrimmed line, so that eq is an index into the line as the caller holds it.
    // In "  a = 1" the key is "a" and eq is 4.
    const std::size_t pos = line.find('=');
    if (pos == std::string_view::npos) return std::nullopt;
    if (eq) *eq = pos;
    return Trim(line.substr(0, pos));
}

// Where a section and a key lie in the lines.
struct Place {
    std::optional<std::size_t> section;  // index of the "[section]" line
    std::size_t sectionEnd = 0;          // one past the section's last line
    std::optional<std::size_t> key;      // index of the key's line
};

// The first section of that name and the first matching key in it win; later duplicates are
// neither read nor changed. For the lines "[A]", "x=1", "[B]", a search for A and x gives section
// 0, key 1 and sectionEnd 2. sectionEnd has a meaning only when section is set.
Place Find(const std::vector<Line>& lines, std::string_view section, std::string_view key) {
    Place place;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        auto name = SectionName(lines[i].text);
        if (!name) continue;
        if (!place.section && SameName(*name, section)) {
            place.section = i;
            // Holds when no further header follows: the section then runs to the end of the file.
            place.sectionEnd = lines.size();
            for (std::size_t j = i + 1; j < lines.size(); ++j) {
                if (SectionName(lines[j].text)) {
                    place.sectionEnd = j;
                    break;
                }
                if (!place.key) {
                    auto k = KeyName(lines[j].text);
                    if (k && SameName(*k, key)) place.key = j;
                }
            }
            break;
        }
    }
    return place;
}

enum class ReadResult { Ok, Missing, Failed };

// Problems with the settings file are told once per file and kind: to the
// report set by SetProfileProblemReport, else on the standard error. They
// are collected under the lock and told after it is released, since a
// report may wait for the window.
std::mutex g_reportMutex;
ProfileProblemFn g_report;
std::set<std::string> g_told;

struct Problems {
    std::vector<std::pair<std::string, std::string>> items;  // once-key, text
    ~Problems() {
        for (const auto& [key, text] : items) {
            ProfileProblemFn report;
            {
                std::lock_guard lock(g_reportMutex);
                if (!g_told.insert(key).second) continue;
                report = g_report;
            }
            if (report)
                report(text);
            else
                std::fprintf(stderr, "%s\n", text.c_str());
        }
    }
};

void NoteRefused(const std::string& path, const RegularFileOpen& opened, Problems& problems) {
    if (opened.outcome == RegularFileOpen::Outcome::NotRegular)
        problems.items.emplace_back(
            "read:" + path, "Файл настроек " + path +
                                " не является обычным файлом: он не читается и не изменяется.");
    else
        problems.items.emplace_back("read:" + path,
                                    "Файл настроек " + path + " слишком велик (" +
                                        std::to_string(opened.size) + " байт, а файл настроек " +
                                        "не бывает больше " + std::to_string(kMaxSettingsFileSize) +
                                        " байт): он не читается и не изменяется.");
}

// error: the system's error of a failed read (0 when the file was refused
// for what it is, which is told already).
ReadResult ReadFile(const std::string& path, std::string& content, Problems& problems,
                    int* error = nullptr) {
    RegularFileOpen opened = OpenRegularFile(path, kMaxSettingsFileSize);
    if (error) *error = 0;
    switch (opened.outcome) {
        case RegularFileOpen::Outcome::Opened:
            break;
        case RegularFileOpen::Outcome::Missing:
            return ReadResult::Missing;
        case RegularFileOpen::Outcome::Failed:
            if (error) *error = opened.systemError ? opened.systemError : EIO;
            return ReadResult::Failed;
        case RegularFileOpen::Outcome::NotRegular:
        case RegularFileOpen::Outcome::TooLarge:
            NoteRefused(path, opened, problems);
            return ReadResult::Failed;
    }
    content.clear();
    char buffer[8192];
    std::size_t got = 0;
    while ((got = std::fread(buffer, 1, sizeof buffer, opened.file.get())) > 0)
        content.append(buffer, got);
    if (!std::ferror(opened.file.get())) return ReadResult::Ok;
    if (error) *error = errno ? errno : EIO;
    return ReadResult::Failed;
}

void NoteWriteFailure(const std::string& path, int error, Problems& problems) {
    problems.items.emplace_back("write:" + path, "Не удалось записать файл настроек " + path +
                                                     ": " + SystemErrorText(error));
}

// The value of a key as stored (Windows-1251), or nothing.
std::optional<std::string> ReadValue(const std::string& path, std::string_view section,
                                     std::string_view key, Problems& problems) {
    auto sec = EncodeCp1251(section);
    auto k = EncodeCp1251(key);
    if (!sec || !k || path.empty()) return std::nullopt;
    std::string content;
    if (ReadFile(path, content, problems) != ReadResult::Ok) return std::nullopt;
    // A file saved by an editor that marks UTF-8 starts with a byte-order
    // mark; it is not part of the first section's name.
    const auto lines = SplitLines(std::string(WithoutUtf8Bom(content)));
    // Names are stored without the blanks around them, so they are looked up so.
    const Place place = Find(lines, Trim(*sec), Trim(*k));
    if (!place.key) return std::nullopt;
    const std::string& text = lines[*place.key].text;
    std::size_t eq = 0;
    KeyName(text, &eq);
    std::string_view value = Trim(std::string_view(text).substr(eq + 1));
    if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') &&
        value.back() == value.front())
        value = value.substr(1, value.size() - 2);
    return std::string(value);
}

// Creates the folder when missing and replaces the file as a whole.
bool ReplaceFile(const std::string& path, const std::string& content, Problems& problems) {
    std::error_code ec;
    const std::filesystem::path target = FsPath(path);
    if (target.has_parent_path()) std::filesystem::create_directories(target.parent_path(), ec);
    const AtomicWriteResult written = WriteFileAtomically(path, content);
    if (!written.Ok()) NoteWriteFailure(path, written.systemError, problems);
    return written.Ok();
}

bool HasLineBreak(std::string_view s) { return s.find_first_of("\r\n") != std::string_view::npos; }

}  // namespace

std::string DefaultProfilePath(std::string_view appName) {
    const std::string folder = SettingsFolder();
    std::string name(appName);
    name += ".INI";
    return folder.empty() ? name : folder + kPathSeparators[0] + name;
}

void SetProfileProblemReport(ProfileProblemFn report) {
    std::lock_guard lock(g_reportMutex);
    g_report = std::move(report);
}

void SetProfilePath(std::string path) {
    std::lock_guard lock(g_mutex);
    g_path = std::move(path);
}

std::string GetProfilePath() {
    // The path is returned as a copy made under the lock, so a later SetProfilePath cannot change
    // it in the caller's hands.
    std::lock_guard lock(g_mutex);
    return g_path;
}

// Unsigned arithmetic makes overflow wrap instead of being undefined: "4294967295" gives -1.
// Control characters are skipped like blanks, and the unsigned cast there keeps bytes from 0x80 up
// from passing as such. A sign without digits gives 0.
int ParseProfileInt(std::string_view text) {
    std::size_t i = 0;
    while (i < text.size() && static_cast<unsigned char>(text[i]) <= ' ') ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
    uint32_t value = 0;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i)
        value = value * 10u + static_cast<uint32_t>(text[i] - '0');
    if (negative) value = 0u - value;
    return static_cast<int>(value);
}

int GetPrivateProfileInt(std::string_view section, std::string_view key, int defaultValue,
                         const std::string& path) {
    Problems problems;
    std::lock_guard lock(g_mutex);
    const auto value = ReadValue(path, section, key, problems);
    if (!value || value->empty()) return defaultValue;
    return ParseProfileInt(*value);
}

std::string GetPrivateProfileString(std::string_view section, std::string_view key,
                                    std::string_view defaultValue, const std::string& path) {
    Problems problems;
    std::lock_guard lock(g_mutex);
    const auto value = ReadValue(path, section, key, problems);
    if (!value) return std::string(defaultValue);
    // Typed in a UTF-8 editor (a path in "File=", say): taken as it is.
    // Windows-1251 text with letters of the upper half is practically never
    // valid UTF-8, so a file from Windows keeps reading as before.
    if (IsValidUtf8(*value)) return *value;
    return DecodeCp1251(*value);
}

bool WritePrivateProfileString(std::string_view section, std::string_view key,
                               std::string_view value, const std::string& path) {
    auto sec = EncodeCp1251(section);
    auto k = EncodeCp1251(key);
    auto v = EncodeCp1251(value);
    if (!sec || !k || !v || path.empty()) return false;
    // A name or value with a line break, or a name that could not be read
    // back, would damage the structure of the file.
    if (HasLineBreak(*sec) || HasLineBreak(*k) || HasLineBreak(*v)) return false;
    if (Trim(*k).empty() || k->find('=') != std::string::npos ||
        sec->find(']') != std::string::npos)
        return false;
    const std::string keyText(Trim(*k));
    // A key line beginning so would read as a section header or a comment.
    if (keyText.front() == '[' || keyText.front() == ';') return false;

    Problems problems;
    std::lock_guard lock(g_mutex);
    std::string content;
    int readError = 0;
    if (ReadFile(path, content, problems, &readError) == ReadResult::Failed) {
        // A file that cannot be read is not replaced: it may hold settings.
        if (readError) NoteWriteFailure(path, readError, problems);
        return false;
    }
    // A byte-order mark stays where it is; the lines are read without it.
    const std::string_view body = WithoutUtf8Bom(content);
    const std::string bom = content.substr(0, content.size() - body.size());
    auto lines = SplitLines(std::string(body));
    const Place place = Find(lines, Trim(*sec), keyText);
    const std::string crlf = "\r\n";

    if (place.key) {
        Line& line = lines[*place.key];
        std::size_t eq = 0;
        const std::string stored(*KeyName(line.text, &eq));
        line.text = stored + "=" + *v;
        if (line.eol.empty()) line.eol = crlf;
    } else if (place.section) {
        // After the last line of the section that is not blank.
        std::size_t at = place.sectionEnd;
        while (at > *place.section + 1 && Trim(lines[at - 1].text).empty()) --at;
        if (lines[at - 1].eol.empty()) lines[at - 1].eol = crlf;
        lines.insert(lines.begin() + static_cast<std::ptrdiff_t>(at),
                     Line{keyText + "=" + *v, crlf});
    } else {
        if (!lines.empty()) {
            if (lines.back().eol.empty()) lines.back().eol = crlf;
            if (!Trim(lines.back().text).empty()) lines.push_back({"", crlf});
        }
        lines.push_back({"[" + std::string(Trim(*sec)) + "]", crlf});
        lines.push_back({keyText + "=" + *v, crlf});
    }

    std::string out = bom;
    out.reserve(content.size() + 64);
    for (const Line& line : lines) out += line.text + line.eol;
    return ReplaceFile(path, out, problems);
}

int GetProfileInt(std::string_view section, std::string_view key, int defaultValue) {
    // GetProfilePath has released g_mutex before the called function locks it; holding the lock
    // across this call would deadlock, as std::mutex is not recursive. The same holds for the
    // three functions below.
    return GetPrivateProfileInt(section, key, defaultValue, GetProfilePath());
}

std::string GetProfileString(std::string_view section, std::string_view key,
                             std::string_view defaultValue) {
    return GetPrivateProfileString(section, key, defaultValue, GetProfilePath());
}

bool WriteProfileInt(std::string_view section, std::string_view key, int value) {
    return WritePrivateProfileString(section, key, std::to_string(value), GetProfilePath());
}

bool WriteProfileString(std::string_view section, std::string_view key, std::string_view value) {
    return WritePrivateProfileString(section, key, value, GetProfilePath());
}

}  // namespace fw
