/*
 * Holds the fixed table of command ids and names and answers lookups in both directions by a
 * linear scan. The ids are sparse and grouped in hundreds and thousands, so a position in the
 * table tells nothing about an id. Names are compared without regard to letter case.
 */
#include "scenario/SnrCommandTable.h"

#include <algorithm>
#include <cctype>

#include "base/Trace.h"

namespace {

// Both lookups return the first match, so ids must stay unique and names must stay distinct when
// case is ignored. GetSnrCommandNames exposes this order exactly as written here.
constexpr SnrCommandName kNames[] = {
    {0, "LAYOUT"},
    {1, "LPT"}, {2, "LS"}, {3, "JP"}, {4, "ONJP"}, {5, "MOV"}, {6, "IF"}, {7, "ATIMES"},
    {8, "AWAIT"}, {9, "RANDOM"}, {10, "CMPSTR"},
    {100, "IMREAD"}, {101, "IMFREE"}, {102, "LYIMAGE"}, {103, "LYPOS"}, {104, "LYSIZE"},
    {105, "LYCOLOR"}, {106, "LYBLEND"}, {107, "LYANTI"}, {108, "LYACTION"}, {109, "LYCAMSTATE"},
    {110, "OVERLAP"}, {111, "CAMMOVE"}, {112, "CURSOR"}, {113, "MOVIE"},
    {200, "BGMLIST"}, {201, "BGMPLAY"}, {202, "BGMSTOP"}, {203, "BGMWAIT"}, {204, "VOICELIST"},
    {205, "VOICEPLAY"}, {206, "VOICESTOP"}, {207, "VOICEWAIT"}, {208, "SEPLAY"}, {209, "SESTOP"},
    {210, "SEWAIT"}, {211, "SEREAD"}, {212, "SEFREE"},
    {1000, "MSG"}, {1001, "MWO"}, {1002, "MWC"}, {1003, "SELECT"}, {1004, "CHKSCEXEC"},
    {1005, "SUBTITLE"}, {1006, "SETCGFLAG"}, {1007, "SETSCENEFLAG"}, {1008, "SETMESSKIP"},
    {1009, "SELITEM"},
    {2000, "MESFTSIZE"}, {2001, "MESFTCOLOR"}, {2002, "MESFTBLOD"}, {2003, "MESFTSHADOW"},
    {2004, "MESTXAREA"}, {2005, "MESTXKINSOKU"}, {2006, "MESTXDOWN"}, {2007, "MESNAME"},
    {2008, "MESVPLAY"}, {2009, "MESVSTOP"}, {2010, "MESRUN"}, {2011, "BLOGSAVEBEGIN"},
    {2012, "BLOGSAVEEND"}, {2013, "SELMAKE"}, {2014, "SELRUN"}, {2015, "ACTMAKE"},
    {2016, "ACTFREE"}, {2017, "ACTPLAY"}, {2018, "ACTSTOP"}, {2019, "SCREENACT"},
    {2020, "SAVESAM"}, {2021, "FACE"}, {2040, "MOVIEPAUSE"}, {2041, "MOVIERATE"},
    {2042, "MOVIELOOP"},
    {7000, "SETCHARID"}, {10000, "END"},
};

// Lengths are compared first, so a name never matches its own prefix. Each char is converted to
// unsigned char before toupper, because toupper on a negative char value is undefined. For
// example, "lyPos" matches "LYPOS".
bool SameName(std::string_view a, std::string_view b) {
    return a.size() == b.size() &&
           std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::toupper(static_cast<unsigned char>(x)) ==
                      std::toupper(static_cast<unsigned char>(y));
           });
}

}  // namespace

std::span<const SnrCommandName> GetSnrCommandNames() { return kNames; }

// For example, 2015 gives "ACTMAKE", while 11 falls in the gap after CMPSTR and gives null.
const char* GetSnrCommandName(uint16_t id) {
    Trace("GetSnrCommandName");
    for (const SnrCommandName& c : kNames)
        if (c.id == id) return c.name;
    return nullptr;
}

// The result is an int rather than a uint16_t, so -1 can never collide with a real id. For
// example, "screenact" gives 2019 and "nosuch" gives -1.
int FindSnrCommandId(std::string_view name) {
    Trace("FindSnrCommandId");
    for (const SnrCommandName& c : kNames)
        if (SameName(c.name, name)) return c.id;
    return -1;
}
