#include "platform/Profile.h"

#include <cstdlib>
#include <string_view>
#include <vector>

#include "platform/File.h"

namespace plat {
namespace {

std::string_view Trim(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r')) s.remove_suffix(1);
    return s;
}

bool EqualNoCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        char x = a[i], y = b[i];
        if (x >= 'A' && x <= 'Z') x = char(x - 'A' + 'a');
        if (y >= 'A' && y <= 'Z') y = char(y - 'A' + 'a');
        if (x != y) return false;
    }
    return true;
}

std::vector<std::string> ReadLines(const std::string& path) {
    std::vector<std::string> lines;
    auto data = ReadWholeFile(path, 16u << 20);
    if (!data) return lines;
    std::string cur;
    for (uint8_t c : *data) {
        if (c == '\n') {
            if (!cur.empty() && cur.back() == '\r') cur.pop_back();
            lines.push_back(cur);
            cur.clear();
        } else if (c != 0) {
            cur.push_back(char(c));
        }
    }
    if (!cur.empty()) lines.push_back(cur);
    return lines;
}

// Section name of a "[name]" line, or nullopt-like empty flag.
bool SectionOf(std::string_view line, std::string_view& name) {
    line = Trim(line);
    if (line.size() < 2 || line.front() != '[') return false;
    size_t close = line.find(']');
    if (close == std::string_view::npos) return false;
    name = Trim(line.substr(1, close - 1));
    return true;
}

bool KeyOf(std::string_view line, std::string_view& key, std::string_view& value) {
    std::string_view t = Trim(line);
    if (t.empty() || t.front() == ';' || t.front() == '#') return false;
    size_t eq = t.find('=');
    if (eq == std::string_view::npos) return false;
    key = Trim(t.substr(0, eq));
    value = Trim(t.substr(eq + 1));
    return true;
}

}  // namespace

std::string GetProfileString(const std::string& section, const std::string& key,
                             const std::string& defaultValue, const std::string& path) {
    bool inSection = false;
    for (const std::string& line : ReadLines(path)) {
        std::string_view name, k, v;
        if (SectionOf(line, name)) {
            inSection = EqualNoCase(name, section);
        } else if (inSection && KeyOf(line, k, v) && EqualNoCase(k, key)) {
            // Surrounding double quotes are dropped, as the classic reader does.
            if (v.size() >= 2 && v.front() == '"' && v.back() == '"') v = v.substr(1, v.size() - 2);
            return std::string(v);
        }
    }
    return defaultValue;
}

int GetProfileInt(const std::string& section, const std::string& key, int defaultValue,
                  const std::string& path) {
    std::string v = GetProfileString(section, key, "", path);
    const char* p = v.c_str();
    char* end = nullptr;
    long n = std::strtol(p, &end, 10);
    if (end == p) return defaultValue;
    return int(n);
}

namespace {

// Sets key=value in the section of `lines`, adding the key or the section
// when missing.
void SetEntry(std::vector<std::string>& lines, const std::string& section, const std::string& key,
              const std::string& value) {
    const std::string entry = key + "=" + value;
    bool inSection = false, sectionSeen = false, done = false;
    size_t insertAt = lines.size();
    for (size_t i = 0; i < lines.size() && !done; ++i) {
        std::string_view name, k, v;
        if (SectionOf(lines[i], name)) {
            if (inSection) {  // leaving our section without the key: insert before this line
                insertAt = i;
                // Keep blank lines that separate sections after the new key.
                while (insertAt > 0 && Trim(lines[insertAt - 1]).empty()) --insertAt;
                lines.insert(lines.begin() + long(insertAt), entry);
                done = true;
                break;
            }
            inSection = EqualNoCase(name, section);
            sectionSeen = sectionSeen || inSection;
        } else if (inSection && KeyOf(lines[i], k, v) && EqualNoCase(k, key)) {
            lines[i] = entry;
            done = true;
        }
    }
    if (!done) {
        if (!sectionSeen) lines.push_back("[" + section + "]");
        lines.push_back(entry);
    }
}

bool WriteLines(const std::vector<std::string>& lines, const std::string& path) {
    std::string text;
    for (const std::string& l : lines) text += l + "\r\n";
    return WriteFileAtomic(path, text.data(), text.size());
}

}  // namespace

bool WriteProfileString(const std::string& section, const std::string& key,
                        const std::string& value, const std::string& path) {
    std::vector<std::string> lines = ReadLines(path);
    SetEntry(lines, section, key, value);
    return WriteLines(lines, path);
}

bool WriteProfileStrings(const std::vector<ProfileEntry>& entries, const std::string& path) {
    std::vector<std::string> lines = ReadLines(path);
    for (const ProfileEntry& e : entries) SetEntry(lines, e.section, e.key, e.value);
    return WriteLines(lines, path);
}

}  // namespace plat
