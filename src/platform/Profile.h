#pragma once
// Private-profile settings files ("Novel.ini"): [section] key=value lines.
//
// A Profile holds one file in memory: it is read and parsed once, every read
// and change is a lookup in memory, and Save writes the file back once, in
// one atomic rename. Lines the engine does not know (other keys, comments,
// blank lines, damaged lines) are kept in their order. Names ignore case.
//
// The free functions below read or write one file in one go (tools, tests,
// the user's install-path setting).

#include <climits>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace plat {

class Profile {
public:
    // Largest settings file read; a larger one is left alone (never rewritten).
    static constexpr uint64_t kMaxFileSize = 16u << 20;

    // Reads and parses `path`, replacing what was held. A missing file is an
    // empty profile; false when the file exists but cannot be read, in which
    // case Save refuses to replace it.
    bool Load(const std::string& path);
    const std::string& GetPath() const { return mPath; }

    // The value (surrounding double quotes dropped), or the default.
    std::string GetString(std::string_view section, std::string_view key, std::string_view defaultValue) const;
    // The value's leading decimal integer (like "%d") limited to min..max; the
    // default when the key is missing or holds no number.
    int GetInt(std::string_view section, std::string_view key, int defaultValue, int min = INT_MIN,
               int max = INT_MAX) const;
    // Sets key=value in the first section of that name, adding the key after
    // the section's last line or a new section at the end. Line breaks in the
    // value become spaces.
    void SetString(std::string_view section, std::string_view key, std::string_view value);

    // Something was set since Load or the last Save.
    bool IsChanged() const { return mChanged; }
    // Writes the file when something changed (temporary file, then rename).
    // True when the file on disk holds what the profile holds.
    bool Save();
    // The file's text as Save writes it.
    std::string Text() const;

private:
    struct Section {
        std::string header;              // the "[name]" line as read; empty for the lines before any section
        std::vector<std::string> lines;  // every line after the header, as read
    };
    struct Place {
        size_t section, line;
    };
    void Parse(std::string_view text);
    void Index(size_t section, size_t line);
    static std::string LookupKey(std::string_view section, std::string_view key);

    std::string mPath;
    std::vector<Section> mSections;
    std::unordered_map<std::string, size_t> mSectionIndex;  // lower-case name -> first section
    std::unordered_map<std::string, Place> mKeyIndex;       // lower-case "section\nkey" -> first line
    bool mChanged = false;
    bool mUnreadable = false;  // the file exists but was not read: never overwrite it
};

// The leading decimal integer of `text` (spaces, sign, digits; like "%d"),
// limited to min..max however many digits it has. False when there is none.
bool ParseProfileInt(std::string_view text, int min, int max, int& out);
// Up to out.size() integers separated by commas ("x,y", "r,g,b,a"), each
// limited to min..max; the count read before the first that is not a number.
size_t ParseProfileInts(std::string_view text, int min, int max, std::span<int> out);

std::string GetProfileString(const std::string& section, const std::string& key,
                             const std::string& defaultValue, const std::string& path);
// Leading decimal integer of the value (like "%d"), limited to the int range;
// the default when there is none.
int GetProfileInt(const std::string& section, const std::string& key, int defaultValue,
                  const std::string& path);
bool WriteProfileString(const std::string& section, const std::string& key,
                        const std::string& value, const std::string& path);
// Several writes with one read and one rewrite of the file, in order.
struct ProfileEntry {
    std::string section, key, value;
};
bool WriteProfileStrings(const std::vector<ProfileEntry>& entries, const std::string& path);

}  // namespace plat
