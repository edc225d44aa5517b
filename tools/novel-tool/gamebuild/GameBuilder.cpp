/*
 * Builds a game's installation folder from its source tree: the project file is read, the sources
 * are scanned into items, the include files are hashed and the theme is read, and then each item
 * is made into a cache file or found already made. The resulting paths are grouped by archive, and
 * each archive and Novel.ini is written. Build holds the state these steps share: the options, the
 * project, the include key and the theme, along with the caller's report and error list, which
 * every step appends to. Errors found while making items or checking the archive targets stop the
 * run before the installation folder is created or changed. Each made file sits beside a ".key"
 * file that holds the text its inputs produced, and each archive's key is kept in the cache
 * folder, so work whose key still matches is skipped.
 */
#include "gamebuild/GameBuilder.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <system_error>

#include "format/MD5.h"
#include "format/SnrLineMap.h"
#include "format/Scramble.h"
#include "art/MessageArt.h"
#include "art/Theme.h"
#include "gamebuild/ArchiveWriter.h"
#include "gamebuild/HitMapMaker.h"
#include "gamebuild/PictureEncode.h"
#include "gamebuild/SourceScan.h"
#include "gamebuild/ThemeBuild.h"
#include "snrc/SnrCompiler.h"

namespace fs = std::filesystem;

namespace gamebuild {

namespace {

// Raised when the way files are made changes, so that old cache entries are
// made again.
constexpr const char* kCacheVersion = "gamebuild 2";

// Reads the whole file as binary. It returns false when the file cannot be opened or a read fails;
// an empty file gives an empty string and true.
bool ReadBytes(const std::string& path, std::string& out) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    out.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return !in.bad();
}

// The MD5 of the bytes, used only inside cache keys to tell whether contents changed.
std::string Digest(std::string_view bytes) { return CMD5::GetMD5(bytes); }

// False only when the file cannot be read; `digest` is left untouched in that case.
bool DigestFile(const std::string& path, std::string& digest) {
    std::string bytes;
    if (!ReadBytes(path, bytes)) return false;
    digest = Digest(bytes);
    return true;
}

// Writes under a temporary name and renames into place.
bool WriteBytes(const std::string& path, std::string_view bytes) {
    // A failed write removes the temporary file, so any file already at `path` stays as it was.
    const std::string temp = path + ".tmp";
    {
        std::ofstream f(temp, std::ios::binary | std::ios::trunc);
        f.write(bytes.data(), std::streamsize(bytes.size()));
        f.close();
        // The check comes after close() because close flushes the buffer, so a failed flush is
        // caught too.
        if (!f) {
            std::error_code ec;
            fs::remove(temp, ec);
            return false;
        }
    }
    std::error_code ec;
    // std::filesystem::rename replaces an existing regular file at `path`.
    fs::rename(temp, path, ec);
    if (ec) fs::remove(temp, ec);
    return !ec;
}

// One builder run: items made into cache files, then archives written.
class Build {
public:
    Build(const BuildOptions& options, BuildReport& report, std::vector<std::string>& errors)
        : mOptions(options), mReport(report), mErrors(errors) {
        // Without a cache option, the cache is kept inside the source tree.
        mCache = options.cache.empty() ? (fs::path(options.source) / ".novel-cache").string() : options.cache;
    }

    bool Run() {
        // The steps run in a fixed order: the project, then the scan, then the includes, then the
        // theme. Each later step reads state that an earlier one filled in.
        if (!ReadProject((fs::path(mOptions.source) / "game.ini").string(), mProject, mError)) {
            mErrors.push_back(mError);
            return false;
        }
        // The scan records every bad file in mErrors without stopping, so the author sees all of
        // them at once. Near-miss folder names are only warnings.
        std::vector<Item> items = ScanSources(mOptions.source, mOptions.extras, mProject, mErrors);
        for (const std::string& w : NearMissFolders(mOptions.source)) mReport.warnings.push_back(w);
        if (!mErrors.empty()) return false;
        // This must run before Make: scenario keys use mIncludeKey, and the compiler searches
        // mIncludeDir.
        if (!ReadIncludes()) return false;
        // The theme is read before Make because it changes scenario sources and drawn pictures,
        // and the theme text goes into their keys.
        if (!ReadThemeFile(mOptions.source, mTheme, mThemeText, mHasTheme, mError)) {
            mErrors.push_back(mError);
            return false;
        }

        // One input list per archive, in the same order as kArchives: DATA, MGD, MSD, SE, BGM,
        // VOICE.
        std::array<std::vector<ArchiveInput>, 6> archives;
        for (const Item& item : items) {
            std::string path;
            // A failed item has already recorded its error. The loop goes on so that every failing
            // item is reported in one run.
            if (!Make(item, path)) continue;
            // `path` is the cache file for a made item, or the source file itself for a copied
            // one.
            archives[size_t(item.archive)].push_back({item.entry, path});
            // A compiled scenario's line map goes beside it.
            if (item.kind == ItemKind::kScenario)
                archives[size_t(item.archive)].push_back({MapEntry(item.entry), MapPath(path)});
        }
        if (!mErrors.empty()) return false;
        // The system screens drawn from the theme, where the tree has no picture or hit map of its own.
        if (mHasTheme) {
            std::vector<ThemeFile> drawn;
            bool reused = false;
            // DrawThemeFiles reports reuse once for the whole set, so all drawn files are counted
            // as reused or all as converted.
            if (!DrawThemeFiles(mOptions.source, mCache, mTheme, mThemeText, items, mIncludeDir, drawn, reused, mErrors))
                return false;
            for (const ThemeFile& f : drawn) archives[size_t(f.archive)].push_back({f.entry, f.path});
            if (reused) mReport.reused += int(drawn.size());
            else mReport.converted += int(drawn.size());
        }
        // archives[2] is MSD. The name is compared with archive::CompareName, the same comparison
        // the archives are sorted by.
        if (!HasEntry(archives[2], "START.MSD"))
            mReport.warnings.push_back("no scenario/START.txt: the title screen's start button opens the scenario START");

        // A folder of loose files where an archive file goes stops the build
        // before anything is written.
        for (size_t i = 0; i < archives.size(); ++i) {
            // Every archive is checked before the output folder is made, so one bad target leaves
            // the installation folder untouched. An archive with no entries is skipped here.
            const fs::path target = fs::path(mOptions.out) / kArchives[i];
            std::error_code ec;
            if (!archives[i].empty() && fs::is_directory(target, ec) && !fs::is_empty(target, ec))
                Fail(target.string() + " is a folder of loose files; move it away to build the archive there");
        }
        if (!mErrors.empty()) return false;
        std::error_code ec;
        // The output folder is created only after every check has passed.
        fs::create_directories(mOptions.out, ec);
        if (ec) {
            mErrors.push_back("cannot make the folder " + mOptions.out);
            return false;
        }
        // Archives are written in kArchives order. A failure stops the later archives and
        // Novel.ini.
        for (size_t i = 0; i < archives.size(); ++i)
            if (!WriteOne(i, archives[i])) return false;
        return WriteNovelIni();
    }

private:
    static std::string MapEntry(const std::string& entry) { return CSnrLineMap::MapName(entry.c_str()); }
    // Replaces the last four characters, the ".MSD" of a scenario's cache path, with ".MAP":
    // "cache/MSD/START.MSD" becomes "cache/MSD/START.MAP".
    static std::string MapPath(const std::string& path) { return path.substr(0, path.size() - 4) + ".MAP"; }

    static bool HasEntry(const std::vector<ArchiveInput>& inputs, const std::string& name) {
        return std::any_of(inputs.begin(), inputs.end(),
                           [&](const ArchiveInput& in) { return archive::CompareName(in.name, name) == 0; });
    }

    // Scripts may include any file of scenario/include: its contents belong
    // to every scenario's cache key.
    bool ReadIncludes() {
        // mIncludeDir is set even when the folder is missing, because the compiler is given it
        // either way.
        mIncludeDir = (fs::path(mOptions.source) / "scenario" / "include").string();
        std::error_code ec;
        // Without the folder, the include key stays empty and scenario keys depend on nothing
        // included.
        if (!fs::is_directory(mIncludeDir, ec)) return true;
        std::vector<fs::path> files;
        for (const auto& e : fs::recursive_directory_iterator(mIncludeDir, ec))
            if (e.is_regular_file(ec)) files.push_back(e.path());
        // Sorting makes the key independent of the order in which the directory lists its files.
        std::sort(files.begin(), files.end());
        for (const fs::path& p : files) {
            std::string digest;
            if (!DigestFile(p.string(), digest)) {
                mErrors.push_back("cannot read " + p.string());
                return false;
            }
            // Each file adds "sub/name.txt=DIGEST;", using its path relative to the folder with
            // forward slashes. Editing, adding, renaming or moving an include therefore changes
            // every scenario's key.
            mIncludeKey += p.lexically_relative(mIncludeDir).generic_string() + "=" + digest + ";";
        }
        return true;
    }

    // Makes one item, or finds it made; `path` is the file the archive takes.
    bool Make(const Item& item, std::string& path) {
        // Copied files are not cached; the archive reads the source file directly.
        if (item.kind == ItemKind::kCopy) {
            path = item.source;
            return CheckCopy(item);
        }
        std::string source, elements;
        if (!ReadBytes(item.source, source)) return Fail("cannot read " + item.shown);
        if (!item.elements.empty() && !ReadBytes(item.elements, elements))
            return Fail("cannot read " + item.elements);
        // A theme adds rows after some layout scripts, and draws name plates and choices.
        if (mHasTheme && item.kind == ItemKind::kScenario) source += ThemeRows(mTheme, item.entry);
        // The key joins the version, the digest of the source and the kind number. Scenarios add
        // "|scenario plain" or "|scenario scrambled" and the include key. Pictures add the
        // encoding and the digest of the element list. Name plates and choice buttons add the
        // digest of the theme text.
        std::string key = std::string(kCacheVersion) + "|" + Digest(source) + "|kind " + std::to_string(int(item.kind));
        if (item.kind == ItemKind::kNamePlates || item.kind == ItemKind::kChoiceButtons) key += "|theme " + Digest(mThemeText);
        if (item.kind == ItemKind::kPicture)
            key += "|picture " + std::to_string(int(mProject.pictures)) + "|" + Digest(elements);
        else if (item.kind == ItemKind::kScenario)
            key += std::string("|scenario ") + (mProject.scramble ? "scrambled" : "plain") + "|" + mIncludeKey;

        // The cache is laid out as CACHE/ARCHIVE/ENTRY, for example CACHE/MGD/BG01.MGD.
        const fs::path dir = fs::path(mCache) / kArchives[size_t(item.archive)];
        path = (dir / item.entry).string();
        const std::string keyPath = path + ".key";
        std::string oldKey;
        std::error_code ec;
        // A scenario counts as made only when its line map is there too.
        const bool complete = fs::is_regular_file(path, ec) &&
                              (item.kind != ItemKind::kScenario || fs::is_regular_file(MapPath(path), ec));
        // Reuse needs all three: a readable key file, the same key, and the output files still
        // present.
        if (ReadBytes(keyPath, oldKey) && oldKey == key && complete) {
            ++mReport.reused;
            return true;
        }
        std::vector<uint8_t> bytes, map;
        if (item.kind == ItemKind::kPicture) {
            const std::span<const uint8_t> png(reinterpret_cast<const uint8_t*>(source.data()), source.size());
            std::string error;
            // "pictures/a.png" becomes "pictures/a.txt" for messages about the element list; with
            // no list it is empty, so EncodePicture makes a single element covering the whole
            // picture.
            const std::string elementsShown = item.elements.empty() ? "" : fs::path(item.shown).replace_extension(".txt").string();
            if (!EncodePicture(item.shown, png, mProject.pictures, elementsShown, elements, bytes, error))
                return Fail(error);
        } else if (item.kind == ItemKind::kNamePlates || item.kind == ItemKind::kChoiceButtons) {
            if (!DrawFromText(item, source, bytes)) return false;
        } else if (item.kind == ItemKind::kHitMap) {
            std::string error;
            if (!MakeHitMap(item.shown, source, bytes, error)) return Fail(error);
        } else {
            // Every other kind reaching this branch is a scenario, compiled with the include
            // folder as its search path.
            snrc::Compiler compiler({mIncludeDir});
            if (!compiler.CompileText(item.source, source, bytes)) {
                // Each compiler diagnostic becomes its own error line.
                for (const snrc::Diagnostic& d : compiler.GetDiagnostics()) mErrors.push_back(snrc::FormatDiagnostic(d));
                return false;
            }
            // Scrambling happens after compiling. The line map comes from the compiler, not from
            // the scrambled bytes.
            if (mProject.scramble) ScrambleBlocks(bytes, GetScrambleKey());
            map = SourceRelative(compiler.GetLineMap()).Write();
        }
        // A failure to create the folder leaves `ec` set, and that is checked in the condition
        // below.
        fs::create_directories(dir, ec);
        const auto view = [](const std::vector<uint8_t>& b) {
            return std::string_view(reinterpret_cast<const char*>(b.data()), b.size());
        };
        // The key file is written last, so a key matching the current inputs exists only once the
        // outputs have been written.
        if (ec || !WriteBytes(path, view(bytes)) ||
            (item.kind == ItemKind::kScenario && !WriteBytes(MapPath(path), view(map))) || !WriteBytes(keyPath, key))
            return Fail("cannot write " + path + " (the build cache)");
        ++mReport.converted;
        return true;
    }

    // Name plates and choice buttons: one name or label per line of UTF-8
    // text ('#' lines skipped), drawn in the game's font.
    bool DrawFromText(const Item& item, const std::string& text, std::vector<uint8_t>& bytes) {
        std::vector<std::string> lines;
        std::istringstream in(text);
        for (std::string line; std::getline(in, line);) {
            // Lines ending in CRLF lose the '\r' so it is not drawn.
            if (!line.empty() && line.back() == '\r') line.pop_back();
            // Blank lines are dropped along with '#' lines, so they make no empty plate or button.
            if (!line.empty() && line[0] != '#') lines.push_back(line);
        }
        if (lines.empty()) return Fail(item.shown + ": no lines to draw");
        art::EnsureFonts();
        art::ArtPicture picture;
        const bool drawn = item.kind == ItemKind::kNamePlates ? art::DrawNamePlates(mTheme, lines, picture)
                                                              : art::DrawChoiceButtons(mTheme, lines, picture);
        // Any false from drawing is reported as the theme's font being missing.
        if (!drawn) return Fail(item.shown + ": the game's font (" + mTheme.font + ") is not installed");
        if (!art::ToMgd(picture, bytes)) return Fail(item.shown + ": cannot encode the picture");
        return true;
    }

    // Reports name script files from the top of the source tree, the same
    // on every machine ("scenario/START.txt").
    CSnrLineMap SourceRelative(CSnrLineMap map) const {
        std::error_code ec;
        // Both sides are made canonical so that links and ".." parts don't stop the relative path
        // from being found.
        const fs::path root = fs::weakly_canonical(mOptions.source, ec);
        for (size_t i = 0; i < map.GetFiles().size(); ++i) {
            const fs::path file = fs::weakly_canonical(map.GetFiles()[i], ec);
            const std::string relative = file.lexically_relative(root).generic_string();
            // Source "/g" and file "/g/scenario/START.txt" give "scenario/START.txt". A file
            // outside the tree, such as "/lib/x.txt", gives "../lib/x.txt" and keeps its recorded
            // name.
            if (!relative.empty() && relative.rfind("..", 0) != 0) map.SetFileName(uint16_t(i), relative);
        }
        return map;
    }

    // Files taken as they are get the checks the engine would otherwise
    // make only when it plays them.
    bool CheckCopy(const Item& item) {
        const int archive = item.archive;
        // Only SE, BGM and VOICE, archives 3 to 5, are checked. The file must begin with the four
        // bytes "OggS", and an unreadable file fails this check as well.
        if (archive != 3 && archive != 4 && archive != 5) return true;
        std::ifstream in(item.source, std::ios::binary);
        char magic[4] = {};
        in.read(magic, 4);
        if (!in || std::string_view(magic, 4) != "OggS")
            return Fail(item.shown + " is not an Ogg Vorbis file");
        return true;
    }

    // Writes an archive unless the same entries with the same bytes are
    // already there; an archive without entries is an empty folder.
    bool WriteOne(size_t index, const std::vector<ArchiveInput>& inputs) {
        const std::string name = kArchives[index];
        const fs::path target = fs::path(mOptions.out) / name;
        std::error_code ec;
        if (inputs.empty()) {
            // An empty folder that is already there is left alone and not reported as written.
            if (fs::is_directory(target, ec) && fs::is_empty(target, ec)) return true;
            if (!RemoveOldArchive(target)) return false;
            fs::create_directory(target, ec);
            if (ec) return Fail("cannot make the folder " + target.string());
            mReport.written.push_back(name);
            return true;
        }
        // Sorting by archive::CompareName makes both the entry order and the key independent of
        // scan order.
        std::vector<ArchiveInput> sorted = inputs;
        std::sort(sorted.begin(), sorted.end(), [](const ArchiveInput& a, const ArchiveInput& b) {
            return archive::CompareName(a.name, b.name) < 0;
        });
        // The key is the version, the archive format name, and each entry as "NAME=DIGEST" in
        // sorted order. Every input file is read here, copied files included.
        std::string key = std::string(kCacheVersion) + "|" + FormatName(mProject.formats[index]);
        for (const ArchiveInput& in : sorted) {
            std::string digest;
            if (!DigestFile(in.path, digest)) return Fail("cannot read " + in.path);
            key += "|" + in.name + "=" + digest;
        }
        const std::string keyPath = (fs::path(mCache) / (name + ".key")).string();
        std::string oldKey;
        // The archive is kept only when the key matches and the target is a file. A folder left by
        // an earlier build with no entries is never reused.
        if (ReadBytes(keyPath, oldKey) && oldKey == key && fs::is_regular_file(target, ec)) return true;
        // An empty folder from an earlier build is removed first; a folder of loose files stops
        // the build.
        if (fs::is_directory(target, ec) && !RemoveOldArchive(target)) return false;
        std::string error;
        if (!WriteArchive(mProject.formats[index], target.string(), sorted, error))
            return Fail(name + " archive: " + error);
        // The cache folder may not exist yet when every entry was a copied file.
        fs::create_directories(mCache, ec);
        if (!WriteBytes(keyPath, key)) return Fail("cannot write " + keyPath + " (the build cache)");
        mReport.written.push_back(name);
        return true;
    }

    // Only an archive file or an empty folder is replaced: a folder of loose
    // files may be an author's own work.
    bool RemoveOldArchive(const fs::path& target) {
        std::error_code ec;
        // A missing target needs nothing removed.
        if (!fs::exists(target, ec)) return true;
        if (fs::is_directory(target, ec) && !fs::is_empty(target, ec))
            return Fail(target.string() + " is a folder of loose files; move it away to build the archive there");
        fs::remove(target, ec);
        if (ec) return Fail("cannot replace " + target.string());
        return true;
    }

    bool WriteNovelIni() {
        const std::string path = (fs::path(mOptions.out) / "Novel.ini").string();
        std::string old;
        // Novel.ini is rewritten only when its text differs, so an unchanged file keeps its
        // modification time.
        if (ReadBytes(path, old) && old == mProject.novelIni) return true;
        if (!WriteBytes(path, mProject.novelIni)) return Fail("cannot write " + path);
        mReport.written.push_back("Novel.ini");
        return true;
    }

    // Returns false so that callers can write "return Fail(...)".
    bool Fail(const std::string& message) {
        mErrors.push_back(message);
        return false;
    }

    const BuildOptions& mOptions;
    BuildReport& mReport;
    std::vector<std::string>& mErrors;
    std::string mCache;
    Project mProject;
    // Scratch space for the error messages from ReadProject and ReadThemeFile.
    std::string mError;
    std::string mIncludeDir;
    // Filled in by ReadIncludes and appended to every scenario's key.
    std::string mIncludeKey;
    // The classic theme, until ReadThemeFile replaces it.
    art::Theme mTheme = art::Theme::Classic();
    std::string mThemeText;
    // Set by ReadThemeFile; it turns on theme rows for scenarios and the drawing of theme files.
    bool mHasTheme = false;
};

}  // namespace

bool BuildGame(const BuildOptions& options, BuildReport& report, std::string& errors) {
    // The report is reset so that a second call does not add to the numbers of the first.
    report = BuildReport();
    std::vector<std::string> list;
    const bool ok = Build(options, report, list).Run();
    errors.clear();
    for (const std::string& e : list) {
        errors += e;
        // Every error ends in exactly one newline, whether or not the message already had one.
        if (e.empty() || e.back() != '\n') errors += '\n';
    }
    // The result is false whenever any error was recorded, even if Run returned true. Warnings
    // don't count.
    return ok && list.empty();
}

}  // namespace gamebuild
