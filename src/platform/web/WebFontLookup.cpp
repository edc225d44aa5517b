// Installed fonts on the web: a page has no system fonts, so the faces that
// come with the web build (the page puts them in /fonts/) are the installed
// ones. Their families and characters are read from the files themselves.

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_TRUETYPE_TABLES_H

#include <algorithm>
#include <mutex>
#include <string>
#include <vector>

#include "platform/File.h"
#include "platform/FontLookup.h"

namespace plat {
namespace {

constexpr const char* kFontFolder = "/fonts/";

struct Face {
    std::string file;
    int index = 0;
    std::string family;
    bool scalable = false;
    bool japanese = false;  // the face says it is made for Japanese
    bool coversSample = false;
};

// Characters a face must have to show the game's Japanese text: kana of both
// kinds, common kanji, the ideographic full stop and a Latin letter.
constexpr char32_t kSampleText[] = {0x3042, 0x30A2, 0x6F22, 0x5B57, 0x3002, 0x0041};

// Every face of every file in the folder, read once, in file name order.
const std::vector<Face>& Faces() {
    static std::vector<Face> faces;
    static std::once_flag read;
    std::call_once(read, [] {
        FT_Library library = nullptr;
        if (FT_Init_FreeType(&library) != 0) return;
        std::vector<std::string> names = ListFolder(kFontFolder);
        std::sort(names.begin(), names.end());
        for (const std::string& name : names) {
            const std::string file = kFontFolder + name;
            for (FT_Long i = 0, count = 1; i < count; ++i) {
                FT_Face face = nullptr;
                if (FT_New_Face(library, file.c_str(), i, &face) != 0) break;
                count = face->num_faces;
                Face f;
                f.file = file;
                f.index = int(i);
                f.family = face->family_name ? face->family_name : "";
                f.scalable = FT_IS_SCALABLE(face);
                const auto* os2 = static_cast<const TT_OS2*>(FT_Get_Sfnt_Table(face, FT_SFNT_OS2));
                // Code page bit 17: JIS/Japan.
                f.japanese = os2 && os2->version != 0xFFFF && (os2->ulCodePageRange1 & (1u << 17)) != 0;
                f.coversSample = true;
                for (char32_t c : kSampleText)
                    if (FT_Get_Char_Index(face, FT_ULong(c)) == 0) f.coversSample = false;
                FT_Done_Face(face);
                if (!f.family.empty()) faces.push_back(f);
            }
        }
        FT_Done_FreeType(library);
    });
    return faces;
}

}  // namespace

bool FindFamily(const std::string& family, HiddenFamily hidden, std::string& file, int& index) {
    if (hidden(family.c_str())) return false;
    for (const Face& f : Faces()) {
        if (!SameFamilyName(f.family, family)) continue;
        file = f.file;
        index = f.index;
        return true;
    }
    return false;
}

// Scalable faces made for Japanese first, then any with the sample characters.
bool FindStandIn(HiddenFamily hidden, std::string& file, int& index, std::string& family) {
    for (int pass = 0; pass < 2; ++pass) {
        for (const Face& f : Faces()) {
            if (!f.scalable || !f.coversSample || hidden(f.family.c_str())) continue;
            if (pass == 0 && !f.japanese) continue;
            file = f.file;
            index = f.index;
            family = f.family;
            return true;
        }
    }
    return false;
}

}  // namespace plat
