// Installed fonts as the system's font configuration (fontconfig) knows them.

#include "platform/FontLookup.h"

#include <fontconfig/fontconfig.h>

#include <cstdlib>

namespace plat {
namespace {

// Initializes fontconfig once per process through a function-local static, so concurrent first
// calls wait for one FcInit. When FcInit fails, every later call returns false and both lookups
// give up before querying. FcFini is registered only after a successful init.
bool FontConfigReady() {
    static const bool ready = [] {
        if (!FcInit()) return false;
        std::atexit(FcFini);  // frees the configuration (leak checkers see it otherwise)
        return true;
    }();
    return ready;
}

// Characters a face must have to show the game's Japanese text: kana of both
// kinds, common kanji, the ideographic full stop and a Latin letter.
constexpr FcChar32 kSampleText[] = {0x3042, 0x30A2, 0x6F22, 0x5B57, 0x3002, 0x0041};

// Reads only the face's first character set. A face whose pattern carries no set is rejected. True
// only when every code point of kSampleText is present.
bool CoversSample(FcPattern* font) {
    FcCharSet* chars = nullptr;
    if (FcPatternGetCharSet(font, FC_CHARSET, 0, &chars) != FcResultMatch || !chars) return false;
    for (FcChar32 c : kSampleText)
        if (!FcCharSetHasChar(chars, c)) return false;
    return true;
}

// Needs an exact FcLangEqual answer for "ja". A set that only reports a different territory or
// language gives another result and counts as not Japanese.
bool IsJapanese(FcPattern* font) {
    FcLangSet* langs = nullptr;
    return FcPatternGetLangSet(font, FC_LANG, 0, &langs) == FcResultMatch && langs &&
           FcLangSetHasLang(langs, reinterpret_cast<const FcChar8*>("ja")) == FcLangEqual;
}

}  // namespace

// FcFontMatch always returns the closest face, even when no face of that family is installed, so
// the result is checked. Success needs one of the matched face's family names to equal the asked
// name under SameFamilyName. `file` and `index` are written only on success. A hidden family fails
// before any query.
bool FindFamily(const std::string& family, HiddenFamily hidden, std::string& file, int& index) {
    if (!FontConfigReady() || hidden(family.c_str())) return false;
    FcPattern* pattern = FcPatternCreate();
    if (!pattern) return false;
    FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(family.c_str()));
    // Configuration rules, then defaults, complete the pattern before matching. An alias rule may
    // steer the match to another family, which the name check below then rejects.
    FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result = FcResultNoMatch;
    FcPattern* match = FcFontMatch(nullptr, pattern, &result);
    FcPatternDestroy(pattern);
    if (!match) return false;
    bool found = false;
    FcChar8* name = nullptr;
    // A face can list several family names at indices 0, 1, …; the loop stops when an index has no
    // value.
    for (int i = 0; FcPatternGetString(match, FC_FAMILY, i, &name) == FcResultMatch; ++i) {
        if (SameFamilyName(reinterpret_cast<const char*>(name), family)) {
            found = true;
            break;
        }
    }
    FcChar8* path = nullptr;
    if (found && FcPatternGetString(match, FC_FILE, 0, &path) == FcResultMatch) {
        file = reinterpret_cast<const char*>(path);
        if (FcPatternGetInteger(match, FC_INDEX, 0, &index) != FcResultMatch) index = 0;
    } else {
        // A matched family without a file path is reported as not found, so true always comes with
        // a file.
        found = false;
    }
    FcPatternDestroy(match);
    return found;
}

// The installed scalable faces in fontconfig's order of preference for
// Japanese text (fixed pitch first): first one made for Japanese, then any
// that has the sample characters.
bool FindStandIn(HiddenFamily hidden, std::string& file, int& index, std::string& family) {
    if (!FontConfigReady()) return false;
    FcPattern* pattern = FcPatternCreate();
    if (!pattern) return false;
    // Language, monospace and scalability are only sort keys here. FcFontSort with trim off
    // returns every font, closest first, so each property is checked again in the loop.
    FcPatternAddString(pattern, FC_LANG, reinterpret_cast<const FcChar8*>("ja"));
    FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>("monospace"));
    FcPatternAddBool(pattern, FC_SCALABLE, FcTrue);
    FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result = FcResultNoMatch;
    FcFontSet* fonts = FcFontSort(nullptr, pattern, FcFalse, nullptr, &result);
    FcPatternDestroy(pattern);
    if (!fonts) return false;
    bool found = false;
    // Two passes over the same sorted list, stopping at the first hit. For example, with [A: has
    // the sample, not "ja"; B: "ja", has the sample], pass 0 skips A and takes B. If only A were
    // present, pass 1 would take A.
    for (int pass = 0; pass < 2 && !found; ++pass) {
        for (int i = 0; i < fonts->nfont && !found; ++i) {
            FcPattern* f = fonts->fonts[i];
            FcChar8* name = nullptr;
            FcChar8* path = nullptr;
            FcBool scalable = FcFalse;
            // Faces without a family or file are skipped. A face without a scalable entry is kept;
            // only an explicit false rejects it.
            if (FcPatternGetString(f, FC_FAMILY, 0, &name) != FcResultMatch ||
                FcPatternGetString(f, FC_FILE, 0, &path) != FcResultMatch ||
                (FcPatternGetBool(f, FC_SCALABLE, 0, &scalable) == FcResultMatch && !scalable))
                continue;
            // Hiding is checked against the face's first family name only.
            if (hidden(reinterpret_cast<const char*>(name)) || !CoversSample(f)) continue;
            if (pass == 0 && !IsJapanese(f)) continue;
            family = reinterpret_cast<const char*>(name);
            file = reinterpret_cast<const char*>(path);
            if (FcPatternGetInteger(f, FC_INDEX, 0, &index) != FcResultMatch) index = 0;
            found = true;
        }
    }
    // The name and path were copied into the output strings before the set that owns them is
    // freed.
    FcFontSetDestroy(fonts);
    return found;
}

}  // namespace plat
