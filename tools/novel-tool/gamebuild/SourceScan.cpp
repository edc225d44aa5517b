/*
 * Walks a game's source tree and turns each file into an Item: the target archive, the entry name,
 * how the file is made, its source path, an optional element list, and the name shown in messages.
 * FilesOf lists one flat folder and reports any subfolders found in it. Scanner::Add checks each
 * entry name for allowed characters, for the format's length limit and for duplicates within its
 * archive, ignoring letter case. All problems are appended to `errors` while scanning goes on.
 * NearMissFolders gives separate warnings for top-level folders whose names come close to one the
 * builder reads.
 */
#include "gamebuild/SourceScan.h"

#include <algorithm>
#include <filesystem>
#include <map>
#include <set>
#include <system_error>

#include "gamebuild/ArchiveWriter.h"

namespace fs = std::filesystem;

namespace gamebuild {

namespace {

// These archive numbers follow the same order as kArchives.
enum { kData, kMgd, kMsd, kSe, kBgm, kVoice };

std::string Upper(std::string s) {
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return char(std::toupper(c)); });
    return s;
}

// Names reach the engine as plain bytes of the scripts: letters, digits and a
// few marks keep them the same in every archive format and file system.
bool PlainName(const std::string& name) {
    // An empty name is refused as well.
    if (name.empty()) return false;
    return std::all_of(name.begin(), name.end(), [](unsigned char c) {
        return std::isalnum(c) || c == '_' || c == '-' || c == '.';
    });
}

// The regular files of a folder in name order; a missing folder has none.
std::vector<fs::path> FilesOf(const fs::path& dir, const std::string& shownDir, std::vector<std::string>& errors,
                              const std::set<std::string>& allowedFolders = {}) {
    std::vector<fs::path> files;
    std::error_code ec;
    if (!fs::is_directory(dir, ec)) return files;
    for (const auto& e : fs::directory_iterator(dir, ec)) {
        const std::string name = e.path().filename().string();
        // Names starting with '.' are skipped, whether files or folders.
        if (name.empty() || name[0] == '.') continue;  // editor and system files
        if (e.is_directory(ec)) {
            // Folders named in allowedFolders, such as scenario/include, are skipped without an
            // error.
            if (!allowedFolders.count(name))
                errors.push_back(shownDir + name + "/: archives are flat, so a folder here is not read");
            continue;
        }
        files.push_back(e.path());
    }
    // A failure while iterating leaves `ec` set and is reported once, after the loop.
    if (ec) errors.push_back("cannot read the folder " + dir.string());
    // Files are sorted by full path, which within one folder is name order.
    std::sort(files.begin(), files.end());
    return files;
}

class Scanner {
public:
    Scanner(const Project& project, std::vector<std::string>& errors) : mProject(project), mErrors(errors) {}

    // The checks run in order: characters, then length, then duplicates. The first one to fail
    // records a single error and drops the item.
    void Add(Item item) {
        if (!PlainName(item.entry)) {
            mErrors.push_back(item.shown + ": the name \"" + item.entry +
                              "\" may hold only ASCII letters, digits, '_', '-' and '.' (scripts name files by it)");
            return;
        }
        const archive::Format format = mProject.formats[size_t(item.archive)];
        // A limit of 0 means the format sets no length limit.
        const size_t limit = archive::MaxNameLength(format);
        if (limit && item.entry.size() > limit) {
            mErrors.push_back(item.shown + ": the " + kArchives[size_t(item.archive)] + " archive (" +
                              FormatName(format) + ") holds names of at most " + std::to_string(limit) +
                              " characters; \"" + item.entry + "\" has " + std::to_string(item.entry.size()));
            return;
        }
        // Names are found without regard to letter case.
        const std::string key = std::to_string(item.archive) + ":" + Upper(item.entry);
        // The first item keeps its key, and its shown name is quoted in the duplicate's error.
        auto [it, fresh] = mSeen.emplace(key, item.shown);
        if (!fresh) {
            mErrors.push_back(item.shown + ": the name " + item.entry + " is used twice in the " +
                              kArchives[size_t(item.archive)] + " archive (also by " + it->second + ")");
            return;
        }
        mItems.push_back(std::move(item));
    }

    std::vector<Item> Take() { return std::move(mItems); }

private:
    const Project& mProject;
    std::vector<std::string>& mErrors;
    std::map<std::string, std::string> mSeen;
    std::vector<Item> mItems;
};

// Gives the extension with its dot, in upper case: "a.png" gives ".PNG".
std::string Ext(const fs::path& p) { return Upper(p.extension().string()); }

}  // namespace

std::vector<Item> ScanSources(const std::string& source, const std::vector<std::string>& extras,
                              const Project& project, std::vector<std::string>& errors) {
    const fs::path root(source);
    Scanner scan(project, errors);

    for (const fs::path& p : FilesOf(root / "scenario", "scenario/", errors, {"include"})) {
        const std::string shown = "scenario/" + p.filename().string();
        if (Ext(p) != ".TXT") {
            errors.push_back(shown + ": scenario and layout scripts are .txt files");
            continue;
        }
        // Brace order is archive, entry, kind, source, element list, shown name. "START.txt"
        // becomes the entry "START.MSD".
        scan.Add({kMsd, p.stem().string() + ".MSD", ItemKind::kScenario, p.string(), "", shown});
    }

    // Pictures: PNG with an optional element list, or ready MGD files.
    std::set<std::string> pictureStems;
    // The folder is read once and used in two passes. The first collects the PNG stems so that an
    // element list can be matched to its picture whatever order the files come in.
    const std::vector<fs::path> pictures = FilesOf(root / "pictures", "pictures/", errors);
    for (const fs::path& p : pictures)
        if (Ext(p) == ".PNG") pictureStems.insert(p.stem().string());
    for (const fs::path& p : pictures) {
        const std::string shown = "pictures/" + p.filename().string();
        const std::string ext = Ext(p);
        if (ext == ".PNG") {
            // The element list is looked for beside the picture as STEM.txt. When no such file
            // exists, the elements path is empty.
            const fs::path list = p.parent_path() / (p.stem().string() + ".txt");
            std::error_code ec;
            const std::string elements = fs::is_regular_file(list, ec) ? list.string() : "";
            scan.Add({kMgd, p.stem().string() + ".MGD", ItemKind::kPicture, p.string(), elements, shown});
        } else if (ext == ".MGD") {
            scan.Add({kMgd, p.stem().string() + ".MGD", ItemKind::kCopy, p.string(), "", shown});
        } else if (ext == ".TXT") {
            if (!pictureStems.count(p.stem().string()))
                errors.push_back(shown + ": an element list needs its picture " + p.stem().string() + ".png beside it");
        } else {
            errors.push_back(shown + ": pictures are PNG files (.png, with an optional element list NAME.txt) or MGD files");
        }
    }

    // Pictures and hit maps drawn from text by the builder.
    const struct {
        const char* folder;
        int archive;
        ItemKind kind;
        const char* ext;
    } drawn[] = {{"names", kMgd, ItemKind::kNamePlates, ".MGD"},
                 {"choices", kMgd, ItemKind::kChoiceButtons, ".MGD"},
                 {"hitmaps", kData, ItemKind::kHitMap, ".DAT"}};
    for (const auto& d : drawn)
        for (const fs::path& p : FilesOf(root / d.folder, std::string(d.folder) + "/", errors)) {
            const std::string shown = std::string(d.folder) + "/" + p.filename().string();
            // Each of these folders accepts only .txt files. The entry takes the stem and the
            // table's extension: names/hero.txt becomes hero.MGD.
            if (Ext(p) != ".TXT") errors.push_back(shown + ": " + d.folder + "/ holds text files (NAME.txt)");
            else scan.Add({d.archive, p.stem().string() + d.ext, d.kind, p.string(), "", shown});
        }

    for (const fs::path& p : FilesOf(root / "movies", "movies/", errors)) {
        const std::string shown = "movies/" + p.filename().string();
        if (Ext(p) != ".MPG") errors.push_back(shown + ": movies are MPEG-1 files named .mpg");
        // The game reads movies from the DATA archive (the movie screen and movie pictures alike).
        else scan.Add({kData, p.filename().string(), ItemKind::kCopy, p.string(), "", shown});
    }

    const struct {
        const char* folder;
        int archive;
    } sounds[] = {{"bgm", kBgm}, {"se", kSe}, {"voice", kVoice}};
    for (const auto& s : sounds)
        for (const fs::path& p : FilesOf(root / s.folder, std::string(s.folder) + "/", errors)) {
            const std::string shown = std::string(s.folder) + "/" + p.filename().string();
            if (Ext(p) != ".OGG") errors.push_back(shown + ": sounds are Ogg Vorbis files named .ogg");
            else scan.Add({s.archive, p.stem().string() + ".OGG", ItemKind::kCopy, p.string(), "", shown});
        }

    // Any file in data/ is copied into DATA under its own name, whatever its extension.
    for (const fs::path& p : FilesOf(root / "data", "data/", errors))
        scan.Add({kData, p.filename().string(), ItemKind::kCopy, p.string(), "", "data/" + p.filename().string()});

    // Generated files, already in their final form.
    for (const std::string& extra : extras) {
        std::error_code ec;
        if (!fs::is_directory(extra, ec)) {
            errors.push_back(extra + ": no such folder of generated files");
            continue;
        }
        for (const auto& e : fs::directory_iterator(extra, ec)) {
            const std::string name = e.path().filename().string();
            if (!e.is_directory(ec)) continue;
            const int archive = ArchiveIndex(name);
            // Other subfolders are skipped without an error.
            if (archive < 0) continue;  // the generator's own work files
            for (const fs::path& p : FilesOf(e.path(), e.path().string() + "/", errors))
                scan.Add({archive, p.filename().string(), ItemKind::kCopy, p.string(), "", p.string()});
        }
    }
    return scan.Take();
}

// Only the top level of the source folder is listed, and the names are sorted, so the warnings
// come in name order.
std::vector<std::string> NearMissFolders(const std::string& source) {
    static const char* const kFolders[] = {"scenario", "pictures", "movies", "bgm", "se", "voice",
                                           "data", "names", "choices", "hitmaps"};
    std::vector<std::string> warnings;
    std::error_code ec;
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(source, ec))
        if (e.is_directory(ec)) names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    for (const std::string& name : names) {
        std::string lower = name;
        std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return char(std::tolower(c)); });
        bool known = false;
        std::string close;
        for (const char* f : kFolders) {
            const std::string folder = f;
            // A name matching a known folder exactly is never warned about.
            if (name == folder) known = true;
            // A letter-case slip, a plural or a singular of a folder the builder reads.
            else if (folder.size() >= 3 && (lower == folder || lower.rfind(folder, 0) == 0 || folder.rfind(lower, 0) == 0) &&
                     std::max(lower.size(), folder.size()) - std::min(lower.size(), folder.size()) <= 1)
                close = folder;
        }
        // When several known folders come close, the last one in kFolders is the one named.
        if (!known && !close.empty())
            warnings.push_back(name + "/ is not read (the builder reads " + close + "/)");
    }
    return warnings;
}

}  // namespace gamebuild
