/*
 * Holds one INI-style settings file as a list of sections of raw lines, with indexes from
 * lower-cased names to the first matching section and key line. Load resets everything and calls
 * Parse, which passes each finished line to Index. Reads go through mKeyIndex and re-parse the
 * stored line. SetString edits a line in place or inserts one, keeping both indexes valid. Save
 * writes Text() only when something changed and the file was not unreadable. The free functions
 * each do one Load, then gets or sets, then Save.
 */
#include "platform/Profile.h"

#include <algorithm>

#include "platform/File.h"

namespace plat {
namespace {

std::string_view Trim(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r')) s.remove_suffix(1);
    return s;
}

std::string Lower(std::string_view s) {
    std::string out(s);
    for (char& c : out)
        if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
    return out;
}

// Name of a "[name]" line.
bool SectionOf(std::string_view line, std::string_view& name) {
    line = Trim(line);
    if (line.size() < 2 || line.front() != '[') return false;
    size_t close = line.find(']');
    if (close == std::string_view::npos) return false;
    // Text after the closing bracket is ignored: "[ Game ] x" names "Game".
    name = Trim(line.substr(1, close - 1));
    return true;
}

bool KeyOf(std::string_view line, std::string_view& key, std::string_view& value) {
    std::string_view t = Trim(line);
    // Comment lines and lines without '=' are not keys, but Parse still keeps them.
    if (t.empty() || t.front() == ';' || t.front() == '#') return false;
    size_t eq = t.find('=');
    if (eq == std::string_view::npos) return false;
    key = Trim(t.substr(0, eq));
    value = Trim(t.substr(eq + 1));
    return true;
}

// A value stays on its line: line breaks and zero bytes become spaces.
std::string OneLine(std::string_view value) {
    std::string out(value);
    for (char& c : out)
        if (c == '\r' || c == '\n' || c == '\0') c = ' ';
    return out;
}

}  // namespace

bool ParseProfileInt(std::string_view text, int min, int max, int& out) {
    size_t i = 0;
    while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '-' || text[i] == '+')) negative = text[i++] == '-';
    if (i >= text.size() || text[i] < '0' || text[i] > '9') return false;
    // Digits beyond the int range saturate instead of wrapping.
    int64_t n = 0;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i)
        n = std::min<int64_t>(n * 10 + (text[i] - '0'), int64_t(1) << 32);
    if (negative) n = -n;
    // Text after the digits is ignored: "-7px" with min 0 gives 0 and returns true.
    out = int(std::clamp<int64_t>(n, min, max));
    return true;
}

size_t ParseProfileInts(std::string_view text, int min, int max, std::span<int> out) {
    size_t count = 0;
    while (count < out.size()) {
        // Each number is read from the start of what is left, so a space after a comma is allowed.
        // "3,x,5" counts 1, and the value at that failing slot is left untouched.
        if (!ParseProfileInt(text, min, max, out[count])) break;
        ++count;
        const size_t comma = text.find(',');
        if (comma == std::string_view::npos) break;
        text.remove_prefix(comma + 1);
    }
    return count;
}

std::string Profile::LookupKey(std::string_view section, std::string_view key) {
    // Both halves are lower-cased, so lookups ignore case. The '\n' joins them, since a line read
    // from the file never holds one.
    return Lower(section) + '\n' + Lower(key);
}

bool Profile::Load(const std::string& path) {
    mPath = path;
    mSections.clear();
    mSectionIndex.clear();
    mKeyIndex.clear();
    mChanged = false;
    mUnreadable = false;
    // Section 0 has an empty header, so Text writes no header line for it, and Index never indexes
    // its keys.
    mSections.push_back({});  // the lines before the first section
    // A missing file is an empty profile, so a later Save creates it.
    if (GetPathKind(path) == PathKind::None) return true;
    auto data = ReadWholeFile(path, kMaxFileSize);
    if (!data) {
        mUnreadable = true;
        return false;
    }
    Parse(std::string_view(reinterpret_cast<const char*>(data->data()), data->size()));
    return true;
}

void Profile::Parse(std::string_view text) {
    std::string line;
    auto finish = [&] {
        // The CR of a CRLF line end is dropped here; zero bytes were already skipped while
        // collecting.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        std::string_view name;
        if (SectionOf(line, name)) {
            // emplace keeps the first section of a name. Lines of a later duplicate section are
            // still kept, and their keys are indexed under the same name when the first section
            // lacks them.
            mSectionIndex.emplace(Lower(name), mSections.size());
            mSections.push_back({line, {}});
        } else {
            mSections.back().lines.push_back(line);
            Index(mSections.size() - 1, mSections.back().lines.size() - 1);
        }
        line.clear();
    };
    for (char c : text) {
        if (c == '\n') finish();
        else if (c != '\0') line.push_back(c);
    }
    // Picks up a last line that has no line break after it.
    if (!line.empty()) finish();
}

// Records a key line in the index; the first of a name wins, as lookups
// take the first.
void Profile::Index(size_t section, size_t line) {
    if (section == 0) return;  // keys before any section belong to none
    std::string_view name, key, value;
    // The header is stored raw, so its name is parsed again to build the lookup key.
    SectionOf(mSections[section].header, name);
    if (KeyOf(mSections[section].lines[line], key, value)) mKeyIndex.emplace(LookupKey(name, key), Place {section, line});
}

std::string Profile::GetString(std::string_view section, std::string_view key, std::string_view defaultValue) const {
    auto it = mKeyIndex.find(LookupKey(section, key));
    if (it == mKeyIndex.end()) return std::string(defaultValue);
    std::string_view k, v;
    // The index holds a place, not a value, so values written by SetString are read back from the
    // edited line.
    KeyOf(mSections[it->second.section].lines[it->second.line], k, v);
    // Surrounding double quotes are dropped, as the classic reader does.
    if (v.size() >= 2 && v.front() == '"' && v.back() == '"') v = v.substr(1, v.size() - 2);
    return std::string(v);
}

int Profile::GetInt(std::string_view section, std::string_view key, int defaultValue, int min, int max) const {
    int n = 0;
    // A missing key gives "", which holds no number, so the default is returned.
    return ParseProfileInt(GetString(section, key, ""), min, max, n) ? n : defaultValue;
}

void Profile::SetString(std::string_view section, std::string_view key, std::string_view value) {
    // The key keeps the caller's case in the file, while the lookup ignores case.
    const std::string entry = std::string(key) + "=" + OneLine(value);
    auto it = mKeyIndex.find(LookupKey(section, key));
    if (it != mKeyIndex.end()) {
        std::string& line = mSections[it->second.section].lines[it->second.line];
        // Setting the same text again leaves mChanged alone, so Save does not rewrite the file.
        if (line != entry) {
            line = entry;
            mChanged = true;
        }
        return;
    }
    size_t s;
    auto sit = mSectionIndex.find(Lower(section));
    if (sit != mSectionIndex.end()) {
        s = sit->second;
    } else {
        s = mSections.size();
        mSectionIndex.emplace(Lower(section), s);
        // The new header uses the section name as given, and goes at the end of the file.
        mSections.push_back({"[" + std::string(section) + "]", {}});
    }
    // After the section's last line that is not blank, so that blank lines
    // keep separating it from the next section. No key line lies after that
    // point, so the index stays true.
    std::vector<std::string>& lines = mSections[s].lines;
    size_t at = lines.size();
    while (at > 0 && Trim(lines[at - 1]).empty()) --at;
    // With lines {"a=1", "", ""}, at becomes 1 and the entry goes before the two blank lines.
    lines.insert(lines.begin() + long(at), entry);
    Index(s, at);
    mChanged = true;
}

std::string Profile::Text() const {
    std::string text;
    for (const Section& s : mSections) {
        // Every line is written with CRLF, whatever the file used when read.
        if (!s.header.empty()) text += s.header + "\r\n";
        for (const std::string& l : s.lines) text += l + "\r\n";
    }
    return text;
}

bool Profile::Save() {
    if (!mChanged) return true;
    if (mUnreadable || mPath.empty()) return false;
    const std::string text = Text();
    // On a failed write mChanged stays true, so a later Save tries again.
    if (!WriteFileAtomic(mPath, text.data(), text.size())) return false;
    mChanged = false;
    return true;
}

std::string GetProfileString(const std::string& section, const std::string& key,
                             const std::string& defaultValue, const std::string& path) {
    Profile p;
    // The Load result is ignored: an unreadable file reads as empty, giving the default.
    p.Load(path);
    return p.GetString(section, key, defaultValue);
}

int GetProfileInt(const std::string& section, const std::string& key, int defaultValue,
                  const std::string& path) {
    Profile p;
    p.Load(path);
    return p.GetInt(section, key, defaultValue);
}

bool WriteProfileString(const std::string& section, const std::string& key,
                        const std::string& value, const std::string& path) {
    return WriteProfileStrings({{section, key, value}}, path);
}

bool WriteProfileStrings(const std::vector<ProfileEntry>& entries, const std::string& path) {
    Profile p;
    p.Load(path);
    for (const ProfileEntry& e : entries) p.SetString(e.section, e.key, e.value);
    // The entries are applied in order, so a later entry for the same key wins, and one Save
    // writes them all.
    return p.Save();
}

}  // namespace plat
