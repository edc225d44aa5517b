#pragma once
// The one list of scenario commands: id in the file, name, parameter forms
// and whether the command is quick. The interpreter's dispatch, the command
// names, novel-tool's compiler rules and its dump are all driven from it, so
// a new command is one row here plus its handler in the interpreter.
//
// Parameter forms, one letter per parameter, alternatives separated by '|';
// a final '*' or '+' repeats the letter before it (zero or more, one or more):
//   N number; S text; F short text (names, at most 63 bytes); A number or
//   text; V value-variable index; L label number; Y layer 0..15; I slot, list
//   or item number 0..255; K read-text number; P load point.
// Commands whose shape depends on a value (IF, OVERLAP, ACTMAKE, SAVESAM)
// have an empty form and say where their shape comes from in `shape`.

#include <array>
#include <cstdint>
#include <span>
#include <string_view>

enum class SnrShape : uint8_t {
    kForms,       // the forms decide count and kinds
    kConditions,  // IF: conditions (left, operator, right), then a label
    kByFirst,     // the first parameter picks the form (OVERLAP's effect, SAVESAM's mode)
    kBySecond,    // the second parameter picks the form (ACTMAKE's kind)
};

struct SnrCommandInfo {
    uint16_t id;
    const char* name;
    std::string_view forms;
    int maxCount;          // 0: no limit beyond the forms
    std::string_view help; // the parameters in words, for messages
    // Quick commands (jumps, branches, variables) take well under a
    // microsecond: the interpreter reads its clock only every 16th of them.
    bool quick = false;
    SnrShape shape = SnrShape::kForms;
};

// In id order (the order of the interpreter's handlers): the layout record
// first, END last.
inline constexpr SnrCommandInfo kSnrCommands[] = {
    {0, "LAYOUT", "NNA*", 0, "section, id, values..."},
    {1, "LPT", "P", 0, "(load point: automatic)"},
    {2, "LS", "F", 0, "file"},
    {3, "JP", "L", 0, "*label", true},
    {4, "ONJP", "NL+", 0, "index, *label0, *label1, ...", true},
    {5, "MOV", "VN", 0, "variable, value", true},
    {6, "IF", "", 0, "left op right, ..., *label", true, SnrShape::kConditions},
    {7, "ATIMES", "N", 0, "milliseconds (negative: no limit)"},
    {8, "AWAIT", "NVVVVV", 0, "input ends wait, five variables"},
    {9, "RANDOM", "VNN", 0, "variable, a, b", true},
    {10, "CMPSTR", "SSL", 0, "text1, text2, *label", true},
    {100, "IMREAD", "IF", 0, "slot, file"},
    {101, "IMFREE", "I", 0, "slot"},
    {102, "LYIMAGE", "YF|YI", 0, "layer, file or slot"},
    {103, "LYPOS", "YNNN", 0, "layer, x, y, z"},
    {104, "LYSIZE", "YNN", 0, "layer, width, height"},
    {105, "LYCOLOR", "YNNNN", 0, "layer, alpha, red, green, blue"},
    {106, "LYBLEND", "YN", 0, "layer, on"},
    {107, "LYANTI", "YN", 0, "layer, on"},
    {108, "LYACTION", "YN", 0, "layer, action (-1 none)"},
    {109, "LYCAMSTATE", "YNNNN", 0, "layer, camera, billboard, position %, size %"},
    {110, "OVERLAP", "", 0, "effect - 1, time - 1, effect parameters...", false, SnrShape::kByFirst},
    {111, "CAMMOVE", "NNNNNN+", 0, "set, time, groups of x, y, z, w"},
    {112, "CURSOR", "IF|IN", 0, "index, cursor file or system cursor"},
    {113, "MOVIE", "FFN", 0, "movie file, music after, skippable"},
    {200, "BGMLIST", "IF", 0, "number, music name"},
    {201, "BGMPLAY", "FNNN|INNN", 0, "music name or number, wait, loop, fade-in ms"},
    {202, "BGMSTOP", "NN", 0, "wait, fade-out ms"},
    {203, "BGMWAIT", "N", 0, "kind (0 fade-in, 1 fade-out)"},
    {204, "VOICELIST", "IF", 0, "list, prefix"},
    {205, "VOICEPLAY", "FN|INN", 0, "file, wait or list, number, wait"},
    {206, "VOICESTOP", "", 0, "(none)"},
    {207, "VOICEWAIT", "", 0, "(none)"},
    {208, "SEPLAY", "FNN|INNN", 0, "file, fade-in, wait or slot, fade-in, wait, loop"},
    {209, "SESTOP", "INN", 0, "slot, fade-out, wait"},
    {210, "SEWAIT", "IN", 0, "slot, kind (0, 1 or 2)"},
    {211, "SEREAD", "IF", 0, "slot, file"},
    {212, "SEFREE", "I", 0, "slot"},
    {1000, "MSG", "KNFS", 0, "name number, voice file, text"},
    {1001, "MWO", "", 0, "(none)"},
    {1002, "MWC", "", 0, "(none)"},
    {1003, "SELECT", "VFNI+", 19, "variable, background, count, items..."},
    {1004, "CHKSCEXEC", "V", 0, "variable"},
    {1005, "SUBTITLE", "F", 0, "text"},
    {1006, "SETCGFLAG", "F", 0, "picture name"},
    {1007, "SETSCENEFLAG", "F", 0, "scene name"},
    {1008, "SETMESSKIP", "N", 0, "on"},
    {1009, "SELITEM", "IFNNNNNFNNNNNNNNN", 0,
     "item, parts, 5 parts numbers, hit map, region, x, y, enabled, 5 navigation ids"},
    {2000, "MESFTSIZE", "N", 0, "size"},
    {2001, "MESFTCOLOR", "NNNN", 0, "colour index (0 text, 1 shadow), red, green, blue"},
    {2002, "MESFTBLOD", "N", 0, "on"},
    {2003, "MESFTSHADOW", "N", 0, "on"},
    {2004, "MESTXAREA", "N*", 0, "values (no effect)"},
    {2005, "MESTXKINSOKU", "N", 0, "on"},
    {2006, "MESTXDOWN", "N", 0, "on"},
    {2007, "MESNAME", "N", 0, "name number"},
    {2008, "MESVPLAY", "KF", 0, "voice file"},
    {2009, "MESVSTOP", "", 0, "(none)"},
    {2010, "MESRUN", "KA*", 25, "items: texts and function numbers (at most 24)"},
    {2011, "BLOGSAVEBEGIN", "A*", 0, "(passed over)"},
    {2012, "BLOGSAVEEND", "A*", 0, "(passed over)"},
    {2013, "SELMAKE", "NNNNNNNNN", 0, "index, enabled, x, y, 5 parts numbers"},
    {2014, "SELRUN", "VNFF", 0, "variable, count, parts image, hit map"},
    {2015, "ACTMAKE", "", 0, "action, kind, values...", false, SnrShape::kBySecond},
    {2016, "ACTFREE", "N", 0, "action"},
    {2017, "ACTPLAY", "N+", 10, "1 to 10 actions"},
    {2018, "ACTSTOP", "N+", 10, "1 to 10 actions"},
    {2019, "SCREENACT", "N", 0, "action (negative: none)"},
    {2020, "SAVESAM", "", 0, "mode, values...", false, SnrShape::kByFirst},
    {2021, "FACE", "A*", 0, "(passed over)"},
    {2040, "MOVIEPAUSE", "FN", 0, "movie, pause"},
    {2041, "MOVIERATE", "FN", 0, "movie, rate %"},
    {2042, "MOVIELOOP", "FN", 0, "movie, loop"},
    {7000, "SETCHARID", "N", 0, "character number"},
    {10000, "END", "", 0, "(none)"},
};

inline constexpr int kSnrCommandCount = int(std::size(kSnrCommands));

namespace snrlist_detail {

// Ids below this are found through a dense index; the few above by a scan.
inline constexpr uint16_t kDenseIds = 2048;

inline constexpr auto kDenseIndex = [] {
    std::array<uint8_t, kDenseIds> index {};
    index.fill(0xFF);
    for (int i = 0; i < kSnrCommandCount; ++i)
        if (kSnrCommands[i].id < kDenseIds) index[kSnrCommands[i].id] = uint8_t(i);
    return index;
}();

constexpr bool SameNameNoCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        auto up = [](char c) { return c >= 'a' && c <= 'z' ? char(c - 'a' + 'A') : c; };
        if (up(a[i]) != up(b[i])) return false;
    }
    return true;
}

}  // namespace snrlist_detail

// Row of an id in kSnrCommands, -1 for an id without a command.
constexpr int SnrCommandIndex(uint16_t id) {
    if (id < snrlist_detail::kDenseIds) {
        const uint8_t i = snrlist_detail::kDenseIndex[id];
        return i == 0xFF ? -1 : int(i);
    }
    for (int i = kSnrCommandCount - 1; i >= 0 && kSnrCommands[i].id >= snrlist_detail::kDenseIds; --i)
        if (kSnrCommands[i].id == id) return i;
    return -1;
}

// The row of a name compared without letter case, -1 when unknown.
constexpr int FindSnrCommandIndex(std::string_view name) {
    for (int i = 0; i < kSnrCommandCount; ++i)
        if (snrlist_detail::SameNameNoCase(std::string_view(kSnrCommands[i].name), name)) return i;
    return -1;
}

// The id of a listed command by name, for code that names one command; a
// name that is not listed does not compile.
consteval uint16_t SnrCmd(std::string_view name) {
    const int i = FindSnrCommandIndex(name);
    if (i < 0) throw "not a command of kSnrCommands";
    return kSnrCommands[i].id;
}

// The list is in strictly rising id order with unique names, and fits the
// dense index's row numbers.
static_assert([] {
    for (int i = 1; i < kSnrCommandCount; ++i)
        if (kSnrCommands[i - 1].id >= kSnrCommands[i].id) return false;
    for (int i = 0; i < kSnrCommandCount; ++i)
        if (FindSnrCommandIndex(kSnrCommands[i].name) != i) return false;
    return kSnrCommandCount < 0xFF;
}());

// The row of an id, or null.
const SnrCommandInfo* FindSnrCommand(uint16_t id);
// Name of an id, or null for an id without a command.
const char* GetSnrCommandName(uint16_t id);
// Id of a name compared without letter case; -1 when unknown.
int FindSnrCommandId(std::string_view name);
