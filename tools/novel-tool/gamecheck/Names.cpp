#include "gamecheck/Names.h"

#include "format/SnrBuffer.h"
#include "gamecheck/GameFiles.h"

namespace gamecheck {

namespace {

// Movies are the names ending in ".mpg" (any letter case), as the sprite cache sees them.
bool IsMovieName(const std::string& name) {
    if (name.size() < 4) return false;
    std::string ext = name.substr(name.size() - 4);
    for (char& c : ext) c = char(c >= 'A' && c <= 'Z' ? c + 32 : c);
    return ext == ".mpg";
}

}  // namespace

std::vector<Param> ParamsOf(CSnrBuffer& buffer) {
    std::vector<Param> out;
    SnrParam p = buffer.GetParam();
    const int count = buffer.GetNumParam();
    for (int i = 0; i < count; ++i) {
        Param param;
        if (buffer.IsStringParam(p)) {
            param.isText = true;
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
    // Layout rows whose values name files: section, id, value index.
    struct LayoutRule {
        int32_t section, id;
        size_t value;
        int archive;
        const char* what;
    };
    static const LayoutRule kLayoutRules[] = {
        {3, 0, 0, kMgd, "picture"},  // the message window's parts
        {3, 1, 0, kData, "hit map"}, // its buttons' hit map ("" none)
        {3, 2, 0, kMgd, "picture"},  // its name plates
    };
    std::vector<NameRef> refs;
    const uint16_t id = buffer.GetCmdID();
    if (id == SnrCmd("LAYOUT")) {
        const std::vector<Param> p = ParamsOf(buffer);
        for (const LayoutRule& r : kLayoutRules) {
            if (p.size() < 2 + r.value + 1 || p[0].value != r.section || p[1].value != r.id) continue;
            const Param& v = p[2 + r.value];
            if (v.isText && v.literal && !v.text.empty()) refs.push_back({r.archive, v.text, r.what});
        }
        return refs;
    }
    std::vector<Param> params;
    for (const Rule& r : kRules) {
        if (r.id != id) continue;
        if (params.empty()) params = ParamsOf(buffer);
        for (size_t i = 0; i < params.size(); ++i) {
            if (r.param >= 0 && size_t(r.param) != i) continue;
            const Param& p = params[i];
            // An empty name means "none" wherever a name is optional.
            if (!p.isText || !p.literal || p.text.empty()) continue;
            // A picture named ".mpg" is a movie, read from the DATA archive.
            if (r.archive == kMgd && IsMovieName(p.text)) {
                refs.push_back({kData, p.text, "movie"});
                continue;
            }
            refs.push_back({r.archive, p.text, r.what});
        }
    }
    return refs;
}

}  // namespace gamecheck
