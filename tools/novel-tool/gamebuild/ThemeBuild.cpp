/*
 * Draws the system screens' pictures and hit maps from the theme and the tree's layout scripts,
 * and keeps them in a build cache. ThemeDraw compiles each layout script with the theme's rows
 * appended, reads it into a layout object and gathers the gallery and scene lists. Along the way
 * it builds a cache key from the version string, the theme text, the game name, each compiled
 * script's text and each gallery picture's bytes. DrawThemeFiles compares that key with
 * cache/theme/theme.key. On a match, with every listed file present, it reuses theme.list;
 * otherwise it draws and writes the MGD pictures, the DATA hit maps, the list and, last, the key.
 * Either way it returns only files the tree does not supply itself.
 */
#include "gamebuild/ThemeBuild.h"

#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>

#include "art/ScreenArt.h"
#include "format/MD5.h"
#include "format/SnrBuffer.h"
#include "format/SnrCommandList.h"
#include "gamebuild/ArchiveWriter.h"
#include "gamebuild/Project.h"
#include "message/MesWndLayout.h"
#include "resource/Png.h"
#include "screens/ConfLayout.h"
#include "screens/OmakeLayout.h"
#include "screens/OptionLayout.h"
#include "screens/SaveLoadLayout.h"
#include "screens/TitleLayout.h"
#include "snrc/SnrCompiler.h"

namespace fs = std::filesystem;

namespace gamebuild {

namespace {

// Raised when the drawing changes, so that old drawings are made again.
constexpr const char* kThemeVersion = "theme 1";
// Archive indexes into kArchives: hit maps go to 0 and pictures to 1. The numbers that open
// theme.list lines are these values.
constexpr int kData = 0, kMgd = 1;

bool ReadAll(const std::string& path, std::string& out) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    out.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return !in.bad();
}

bool WriteAll(const std::string& path, const std::vector<uint8_t>& bytes) {
    std::ofstream f(path, std::ios::binary | std::ios::trunc);
    f.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    return bool(f);
}

// A linear search by archive index and by name through archive::CompareName. The first match wins;
// nullptr when none matches.
const Item* FindItem(const std::vector<Item>& items, int archive, const std::string& entry) {
    for (const Item& item : items)
        if (item.archive == archive && archive::CompareName(item.entry, entry) == 0) return &item;
    return nullptr;
}

// The state of one DrawThemeFiles call. It holds references to the caller's source, items, include
// folder and error list, so it must not outlive them, and it grows mKey as scripts and pictures
// are read.
class ThemeDraw {
public:
    ThemeDraw(const std::string& source, const std::vector<Item>& items, const std::string& includeDir,
              std::vector<std::string>& errors)
        : mSource(source), mItems(items), mIncludeDir(includeDir), mErrors(errors) {}

    // The layout script `name` compiled, with the theme's rows after it; its
    // text joins the cache key. False when the tree has none.
    bool Compile(const std::string& name, const art::Theme& theme, CSnrBuffer& out) {
        // Layout scripts are looked up in archive 2 as NAME.MSD, so the tree's script entry
        // decides whether a screen has a layout file.
        const Item* item = FindItem(mItems, 2, name + ".MSD");
        if (!item) return false;
        std::string text;
        if (!ReadAll(item->source, text)) return Fail("cannot read " + item->shown);
        // The theme's rows go after the author's text, so both the compiled script and the key see
        // them; only SAVELOAD gets any (see ThemeRows).
        text += ThemeRows(theme, name + ".MSD");
        // The hash of the final text joins the key, so a change to either the script or the
        // theme's rows forces a redraw.
        mKey += "|" + name + "=" + CMD5::GetMD5(text);
        snrc::Compiler compiler({mIncludeDir});
        std::vector<uint8_t> bytes;
        // A compile failure adds every diagnostic to the errors and reports false; DrawThemeFiles
        // sees the errors and stops.
        if (!compiler.CompileText(item->source, text, bytes)) {
            for (const snrc::Diagnostic& d : compiler.GetDiagnostics()) mErrors.push_back(snrc::FormatDiagnostic(d));
            return false;
        }
        return out.ReadMemory(name.c_str(), std::move(bytes));
    }

    template <class T>
    std::unique_ptr<T> Layout(const std::string& name, const art::Theme& theme, bool needFile) {
        CSnrBuffer file;
        const bool found = Compile(name, theme, file);
        // Only TITLE needs a file: a missing title script gives nullptr, while the other screens
        // get a default-constructed layout that reads nothing.
        if (!found && needFile) return nullptr;
        auto layout = std::make_unique<T>();
        if (found) layout->Read(file);
        return layout;
    }

    // The gallery's rows (first picture of each) and the scenes, per group.
    void Lists(const art::Theme& theme, art::ScreenSources& s) {
        // Twenty groups each; a row naming a group outside 0..19 is dropped.
        s.cgRows.assign(20, {});
        s.scenes.assign(20, {});
        for (const char* list : {"CGLIST", "SCENELIST"}) {
            CSnrBuffer file;
            if (!Compile(list, theme, file)) continue;
            for (file.SeekBegin(0); !file.IsFinish(); file.NextCommand()) {
                if (file.GetCmdID() != SnrCmd("LAYOUT")) continue;
                std::vector<int32_t> numbers;
                std::vector<std::string> names;
                SnrParam p = file.GetParam();
                // String and number parameters go into two lists, each in order, so numbers[0] is
                // the first number whatever strings sit between.
                for (int k = 0; k < file.GetNumParam(); ++k, p = file.NextParam(p)) {
                    if (file.IsStringParam(p)) names.push_back(file.GetStringParam(p));
                    else numbers.push_back(file.GetValueParam(p));
                }
                // A row whose first number is 100 adds its first string to gallery group
                // numbers[3]; a row whose first number is 101 adds a scene to group numbers[2].
                // For numbers 100, x, y, 0 with the string CG_SUNSET, cgRows[0] gains CG_SUNSET.
                if (numbers.size() >= 4 && numbers[0] == 100 && !names.empty() && numbers[3] >= 0 && numbers[3] < 20)
                    s.cgRows[size_t(numbers[3])].push_back(names[0]);
                if (numbers.size() >= 3 && numbers[0] == 101 && !names.empty() && numbers[2] >= 0 && numbers[2] < 20)
                    s.scenes[size_t(numbers[2])].push_back(names[0]);
            }
        }
    }

    // A picture of the tree by name (a PNG of pictures/), for thumbnails.
    bool ReadPicture(const std::string& name, art::ArtPicture& out) {
        // Only entries built from a PNG as a picture are read; a name whose MGD entry is absent or
        // copied as is gives false.
        const Item* item = FindItem(mItems, kMgd, art::PictureName(name) + ".MGD");
        if (!item || item->kind != ItemKind::kPicture) return false;
        std::string bytes;
        if (!ReadAll(item->source, bytes)) return false;
        // The raw file's hash joins the key before decoding, so a changed picture changes the key
        // even when it fails to decode.
        mKey += "|" + name + "=" + CMD5::GetMD5(bytes);
        std::vector<uint8_t> rgba;
        int w = 0, h = 0;
        const std::span<const uint8_t> data(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
        if (!pngio::DecodeRGBA(data, w, h, rgba)) return false;
        out.width = w;
        out.height = h;
        out.pixels.resize(size_t(w) * size_t(h));
        // Rebuilds 0xAARRGGBB from the RGBA bytes: R 0x10, G 0x20, B 0x30, A 0xFF give 0xFF102030.
        for (size_t i = 0; i < out.pixels.size(); ++i)
            out.pixels[i] = uint32_t(rgba[4 * i + 3]) << 24 | uint32_t(rgba[4 * i]) << 16 | uint32_t(rgba[4 * i + 1]) << 8 |
                            rgba[4 * i + 2];
        return true;
    }

    // Returned by reference so DrawThemeFiles can seed the key before anything is compiled.
    std::string& Key() { return mKey; }

private:
    bool Fail(const std::string& message) {
        mErrors.push_back(message);
        return false;
    }

    const std::string& mSource;
    const std::vector<Item>& mItems;
    const std::string& mIncludeDir;
    std::vector<std::string>& mErrors;
    std::string mKey;
};

}  // namespace

// With no theme.ini, the classic theme is used and true is returned, with found false and text
// untouched. An unreadable file is an error; otherwise art::ReadTheme decides.
bool ReadThemeFile(const std::string& source, art::Theme& theme, std::string& text, bool& found, std::string& error) {
    const fs::path path = fs::path(source) / "theme.ini";
    std::error_code ec;
    found = fs::is_regular_file(path, ec);
    if (!found) {
        theme = art::Theme::Classic();
        return true;
    }
    if (!ReadAll(path.string(), text)) {
        error = "cannot read theme.ini";
        return false;
    }
    return art::ReadTheme(text, "theme.ini", theme, error);
}

// Only SAVELOAD.MSD gets theme rows. The leading newline puts them on a line of their own when the
// script lacks a final newline.
std::string ThemeRows(const art::Theme& theme, const std::string& entry) {
    if (archive::CompareName(entry, "SAVELOAD.MSD") == 0) return "\n" + art::SaveLoadThemeRows(theme);
    return "";
}

bool DrawThemeFiles(const std::string& source, const std::string& cache, const art::Theme& theme,
                    const std::string& themeText, const std::vector<Item>& items, const std::string& includeDir,
                    std::vector<ThemeFile>& out, bool& reused, std::vector<std::string>& errors) {
    reused = false;
    ThemeDraw draw(source, items, includeDir, errors);
    art::ScreenSources s;
    std::string name;
    {
        Project project;
        std::string error;
        // A project file that cannot be read leaves the game name empty, with no error. The name
        // joins the key because the drawing is given it.
        if (ReadProject((fs::path(source) / "game.ini").string(), project, error)) s.gameName = project.name;
    }
    draw.Key() = std::string(kThemeVersion) + "|" + CMD5::GetMD5(themeText) + "|" + s.gameName;
    s.title = draw.Layout<TitleLayout>("TITLE", theme, true);
    s.conf = draw.Layout<ConfLayout>("CONF", theme, false);
    s.saveLoad = draw.Layout<SaveLoadLayout>("SAVELOAD", theme, false);
    s.option = draw.Layout<OptionLayout>("OPTION", theme, false);
    s.omake = draw.Layout<OmakeLayout>("OMAKE", theme, false);
    s.mesWnd = draw.Layout<MesWndLayout>("MESWND", theme, false);
    draw.Lists(theme, s);
    // Any error from reading or compiling the scripts stops here, before the cache is read or
    // written.
    if (!errors.empty()) return false;
    // The gallery's pictures belong to the key.
    for (const auto& rows : {s.cgRows, s.scenes})
        for (const auto& row : rows)
            for (const std::string& picture : row) {
                art::ArtPicture unused;
                draw.ReadPicture(picture, unused);
            }

    const fs::path dir = fs::path(cache) / "theme";
    const std::string keyPath = (dir / "theme.key").string();
    const std::string listPath = (dir / "theme.list").string();
    std::string oldKey, list;
    std::error_code ec;
    // Reuse needs both files to read, the keys to match byte for byte and every listed file to
    // still exist.
    if (ReadAll(keyPath, oldKey) && oldKey == draw.Key() && ReadAll(listPath, list)) {
        // theme.list: "ARCHIVE ENTRY" per line.
        std::vector<ThemeFile> files;
        bool complete = true;
        size_t at = 0;
        while (at < list.size()) {
            const size_t end = list.find('\n', at);
            const std::string line = list.substr(at, end == std::string::npos ? std::string::npos : end - at);
            at = end == std::string::npos ? list.size() : end + 1;
            const size_t space = line.find(' ');
            // Lines without a space are skipped.
            if (space == std::string::npos) continue;
            ThemeFile f;
            f.archive = std::stoi(line.substr(0, space));
            f.entry = line.substr(space + 1);
            f.path = (dir / kArchives[size_t(f.archive)] / f.entry).string();
            complete = complete && fs::is_regular_file(f.path, ec);
            files.push_back(f);
        }
        // Cached files that the tree also supplies are left out, the same filter the drawing path
        // applies.
        if (complete) {
            for (const ThemeFile& f : files)
                if (!FindItem(items, f.archive, f.entry)) out.push_back(f);
            reused = true;
            return true;
        }
    }

    // The callback refers to draw, a local, so it is valid only while this function runs.
    s.readPicture = [&draw](const std::string& picture, art::ArtPicture& o) { return draw.ReadPicture(picture, o); };
    art::ArtSet set;
    std::string error;
    if (!art::DrawScreens(theme, s, set, error)) {
        errors.push_back("theme.ini: " + error);
        return false;
    }
    // Errors making the folders are ignored; a folder that could not be made shows up as a failed
    // write below.
    fs::create_directories(dir / "MGD", ec);
    fs::create_directories(dir / "DATA", ec);
    std::string newList;
    for (const auto& p : set.pictures) {
        std::vector<uint8_t> bytes;
        ThemeFile f {kMgd, p.name + ".MGD", (dir / "MGD" / (p.name + ".MGD")).string()};
        if (!art::ToMgd(p.picture, bytes) || !WriteAll(f.path, bytes)) {
            errors.push_back("cannot write " + f.path + " (the build cache)");
            return false;
        }
        // theme.list records every drawn file, even those the tree overrides, so a later reuse
        // filters them the same way.
        newList += "1 " + f.entry + "\n";
        if (!FindItem(items, f.archive, f.entry)) out.push_back(f);
    }
    for (const auto& m : set.hitMaps) {
        ThemeFile f {kData, m.name, (dir / "DATA" / m.name).string()};
        if (!WriteAll(f.path, m.map.Bytes())) {
            errors.push_back("cannot write " + f.path + " (the build cache)");
            return false;
        }
        newList += "0 " + f.entry + "\n";
        if (!FindItem(items, f.archive, f.entry)) out.push_back(f);
    }
    // The list is written after every drawn file, and the key after the list.
    std::ofstream(listPath, std::ios::binary | std::ios::trunc) << newList;
    std::ofstream(keyPath, std::ios::binary | std::ios::trunc) << draw.Key();
    return true;
}

}  // namespace gamebuild
