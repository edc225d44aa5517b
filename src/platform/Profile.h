#pragma once
// Private-profile settings files ("Novel.ini"): [section] key=value lines.
// Reads give the default for a missing file, section or key; writes keep
// every other line, its order and comments, and go through an atomic rename.

#include <string>
#include <vector>

namespace plat {

std::string GetProfileString(const std::string& section, const std::string& key,
                             const std::string& defaultValue, const std::string& path);
// Leading decimal integer of the value (like "%d"); the default when there is none.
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
