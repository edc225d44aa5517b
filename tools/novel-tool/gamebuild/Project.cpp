/*
 * Parses game.ini line by line in INI style, tracking the current section. [Project] keys set the
 * name, scrambling and picture encoding. [Archives] keys pick a format for an archive named in
 * kArchives. Lines from every other section are gathered, trimmed and with comments dropped, into
 * the text written out as Novel.ini. The first bad line stops parsing with a "path:line: reason"
 * error.
 */
#include "gamebuild/Project.h"

#include <algorithm>
#include <fstream>

#include "gamebuild/ArchiveWriter.h"

namespace gamebuild {

namespace {

// Strips spaces, tabs and '\r' from both ends; a string holding nothing else becomes "".
std::string Trim(const std::string& s) {
    const size_t a = s.find_first_not_of(" \t\r");
    if (a == std::string::npos) return "";
    const size_t b = s.find_last_not_of(" \t\r");
    return s.substr(a, b - a + 1);
}

std::string Lower(std::string s) {
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    return s;
}

// Accepts yes/no, 1/0, true/false and on/off in any letter case. On any other value, `out` is left
// unchanged.
bool ParseYesNo(const std::string& value, bool& out) {
    const std::string v = Lower(value);
    if (v == "yes" || v == "1" || v == "true" || v == "on") out = true;
    else if (v == "no" || v == "0" || v == "false" || v == "off") out = false;
    else return false;
    return true;
}

}  // namespace

// Uses archive::CompareName, so "msd" and "MSD" both give 2.
int ArchiveIndex(const std::string& name) {
    for (size_t i = 0; i < kArchives.size(); ++i)
        if (archive::CompareName(name, kArchives[i]) == 0) return int(i);
    return -1;
}

bool ReadProject(const std::string& path, Project& project, std::string& error) {
    std::ifstream in(path);
    if (!in) {
        error = "cannot read the project file " + path + " (every game's source folder has one; see docs/authoring.md)";
        return false;
    }
    // The project is reset only once the file has opened, so a failed open leaves the caller's
    // project untouched.
    project = Project();
    std::string section;
    bool sawProject = false;
    int number = 0;
    for (std::string raw; std::getline(in, raw);) {
        ++number;
        if (!raw.empty() && raw.back() == '\r') raw.pop_back();
        const std::string line = Trim(raw);
        const auto fail = [&](const std::string& why) {
            error = path + ":" + std::to_string(number) + ": " + why;
            return false;
        };
        // Both ';' and '#' start a comment line. Comment lines are not copied to Novel.ini.
        if (line.empty() || line[0] == ';' || line[0] == '#') {
            continue;
        }
        if (line[0] == '[') {
            // Only a line starting with '[' and ending with ']' is a section, so "[Name" is
            // rejected. The name is trimmed: "[ Game ]" is the section "Game".
            if (line.back() != ']') return fail("a section line is \"[Name]\"");
            section = Trim(line.substr(1, line.size() - 2));
            if (section == "Project") sawProject = true;
            // Sections other than [Project] and [Archives] keep their header in Novel.ini.
            if (section != "Project" && section != "Archives") project.novelIni += "[" + section + "]\n";
            continue;
        }
        const size_t eq = line.find('=');
        // A setting before any section is reported first, even when the line also has no '='.
        if (section.empty()) return fail("a setting before the first [section]");
        if (eq == std::string::npos) return fail("expected KEY=VALUE");
        // Only the first '=' splits the line: "A = b=c" gives the key "A" and the value "b=c".
        const std::string key = Trim(line.substr(0, eq)), value = Trim(line.substr(eq + 1));
        if (section == "Project") {
            if (key == "Name") {
                project.name = value;
            } else if (key == "Scramble") {
                if (!ParseYesNo(value, project.scramble)) return fail("Scramble is yes or no");
            } else if (key == "Pictures") {
                const std::string v = Lower(value);
                if (v == "png") project.pictures = mgd::kPng;
                else if (v == "sgd") project.pictures = mgd::kSgd;
                else if (v == "raw") project.pictures = mgd::kRaw;
                else return fail("Pictures is png, sgd or raw");
            } else {
                return fail("unknown setting \"" + key + "\" in [Project] (Name, Scramble, Pictures)");
            }
        } else if (section == "Archives") {
            const int index = ArchiveIndex(key);
            if (index < 0) return fail("unknown archive \"" + key + "\" (DATA, MGD, MSD, SE, BGM, VOICE)");
            // The format name is lowered before lookup, so "FJSYS" is accepted as well.
            const archive::Format format = FormatFromName(Lower(value));
            if (format == archive::kUnknown) return fail("unknown archive format \"" + value + "\" (fjsys, sm2mpx10, mgcfile)");
            project.formats[size_t(index)] = format;
        } else {
            // The setting is copied as "key=value", without the spaces that surrounded the '='.
            project.novelIni += key + "=" + value + "\n";
        }
    }
    // A file with no [Project] section fails even if every line parsed.
    if (!sawProject) {
        error = path + ": no [Project] section";
        return false;
    }
    return true;
}

}  // namespace gamebuild
