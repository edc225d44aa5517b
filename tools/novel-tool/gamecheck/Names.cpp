/*
 * Reads the current record of a scenario buffer as parameters and file-name references, and reads
 * a layout file's file-name rows through the engine's screen table. NamesOf checks the record's
 * command id against a rule table. Several rules can match one command (MOVIE, SELITEM, SELRUN),
 * and each adds its own references. LayoutNamesOf dereferences gpMainWindow and its screen table,
 * so the engine window must exist first.
 */
#include "gamecheck/Names.h"

#include <set>

#include "format/LayoutFile.h"
#include "format/SnrBuffer.h"
#include "game/ScreenTable.h"
#include "shell/MainWindow.h"
#include "gamecheck/GameFiles.h"

namespace gamecheck {

namespace {

// Movies are the names ending in ".mpg" (any letter case), as the sprite cache sees them.
bool IsMovieName(const std::string& name) {
    // A name shorter than 4 bytes cannot hold the extension.
    if (name.size() < 4) return false;
    std::string ext = name.substr(name.size() - 4);
    // Only ASCII A-Z is folded to lower case; other bytes are compared as they are.
    for (char& c : ext) c = char(c >= 'A' && c <= 'Z' ? c + 32 : c);
    return ext == ".mpg";
}

}  // namespace

std::vector<Param> ParamsOf(CSnrBuffer& buffer) {
    std::vector<Param> out;
    // `p` is a cursor over the record's parameters, moved on with NextParam after each one is
    // read.
    SnrParam p = buffer.GetParam();
    const int count = buffer.GetNumParam();
    for (int i = 0; i < count; ++i) {
        Param param;
        if (buffer.IsStringParam(p)) {
            param.isText = true;
            // Only the text type tag counts as literal. A string parameter of any other kind is
            // text, but not a name that can be checked.
            param.literal = *p == CSnrBuffer::kTypeText;
            param.text = buffer.GetStringParam(p);
        } else {
            param.value = buffer.GetValueParam(p);
        }
        out.push_back(std::move(param));
        p = buffer.NextParam(p);
    }
    return out;
}

std::vector<NameRef> NamesOf(CSnrBuffer& buffer) {
    struct Rule {
        uint16_t id;
        int param;  // 0-based; -1: every text parameter
        int archive;
        const char* what;
    };
    static const Rule kRules[] = {
        {SnrCmd("LS"), 0, kMsd, "scenario"},
        {SnrCmd("IMREAD"), 1, kMgd, "picture"},
        {SnrCmd("LYIMAGE"), 1, kMgd, "picture"},
        {SnrCmd("OVERLAP"), -1, kMgd, "picture"},
        {SnrCmd("CURSOR"), 1, kData, "cursor"},
        {SnrCmd("MOVIE"), 0, kData, "movie"},
        {SnrCmd("MOVIE"), 1, kBgm, "music"},
        {SnrCmd("BGMLIST"), 1, kBgm, "music"},
        {SnrCmd("BGMPLAY"), 0, kBgm, "music"},
        {SnrCmd("VOICEPLAY"), 0, kVoice, "voice"},
        {SnrCmd("SEPLAY"), 0, kSe, "sound effect"},
        {SnrCmd("SEREAD"), 1, kSe, "sound effect"},
        {SnrCmd("MSG"), 2, kVoice, "voice"},
        {SnrCmd("MESVPLAY"), 1, kVoice, "voice"},
        {SnrCmd("SELECT"), 1, kMgd, "picture"},
        {SnrCmd("SELITEM"), 1, kMgd, "picture"},
        {SnrCmd("SELITEM"), 7, kData, "hit map"},
        {SnrCmd("SELRUN"), 2, kMgd, "picture"},
        {SnrCmd("SELRUN"), 3, kData, "hit map"},
        {SnrCmd("MOVIEPAUSE"), 0, kData, "movie"},
        {SnrCmd("MOVIERATE"), 0, kData, "movie"},
        {SnrCmd("MOVIELOOP"), 0, kData, "movie"},
    };
    std::vector<NameRef> refs;
    // The id is read once and compared with every rule.
    const uint16_t id = buffer.GetCmdID();
    std::vector<Param> params;
    for (const Rule& r : kRules) {
        if (r.id != id) continue;
        // Parameters are parsed only when some rule matches, and only once even when two rules
        // match. For example, SELRUN reads index 2 as a picture and index 3 as a hit map from the
        // same list.
        if (params.empty()) params = ParamsOf(buffer);
        for (size_t i = 0; i < params.size(); ++i) {
            // A rule with index -1 takes every parameter, so OVERLAP checks all of its literal
            // texts.
            if (r.param >= 0 && size_t(r.param) != i) continue;
            const Param& p = params[i];
            // An empty name means "none" wherever a name is optional.
            if (!p.isText || !p.literal || p.text.empty()) continue;
            // A picture named ".mpg" is a movie, read from the DATA archive.
            if (r.archive == kMgd && IsMovieName(p.text)) {
                refs.push_back({kData, p.text, "movie"});
                continue;
            }
            // For a non-MGD archive, a ".mpg" name stays in that rule's archive.
            refs.push_back({r.archive, p.text, r.what});
        }
    }
    return refs;
}

std::vector<LayoutNameRef> LayoutNamesOf(const std::string& file, CSnrBuffer& buffer) {
    // The engine's own layout tables say which rows name files: every screen
    // whose layout file this is.
    std::vector<LayoutNameRef> out;
    // A layout table shared by several screens is read only once.
    std::set<const CLayoutFileBase*> seen;
    for (const ScreenRow& row : gpMainWindow->GetScreenTable()->Rows()) {
        // Rows without a layout, or whose layout file has another name, are skipped.
        if (!row.layout || file != row.layout->FileName() || !seen.insert(row.layout).second) continue;
        for (const LayoutFileName& n : row.layout->DescribeRows().FileNames(buffer)) {
            // Any name kind not listed in the switch is looked up in DATA as a plain "file".
            NameRef ref {kData, n.name, "file"};
            switch (n.names) {
                case LayoutName::kPicture:
                    ref = IsMovieName(n.name) ? NameRef {kData, n.name, "movie"} : NameRef {kMgd, n.name, "picture"};
                    break;
                case LayoutName::kHitMap: ref = {kData, n.name, "hit map"}; break;
                case LayoutName::kMusic: ref = {kBgm, n.name, "music"}; break;
                case LayoutName::kSound: ref = {kSe, n.name, "sound effect"}; break;
                case LayoutName::kVoice: ref = {kVoice, n.name, "voice"}; break;
                case LayoutName::kMovie: ref = {kData, n.name, "movie"}; break;
                case LayoutName::kScenario: ref = {kMsd, n.name, "scenario"}; break;
                // Text rows name no file and add no reference.
                case LayoutName::kText: continue;
            }
            // The position of the record is kept, so the caller can turn it into a place.
            out.push_back({n.pos, std::move(ref)});
        }
    }
    return out;
}

}  // namespace gamecheck
