#include "webfolder/WebFolder.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>

namespace webfolder {
namespace {

namespace fs = std::filesystem;

// What the page cannot start without.
constexpr const char* kEngineFiles[] = {"index.html", "novel-page.js", "sw.js", "novel.js", "novel.wasm"};

// What a game ships: its six archives, its settings file and its icon. A
// player's saves, screenshots and crash log in the folder stay behind.
constexpr const char* kArchives[] = {"DATA", "MGD", "MSD", "SE", "BGM", "VOICE"};
constexpr const char* kGameFiles[] = {"Novel.ini", "ICON.ICO"};

bool ReadBytes(const fs::path& path, std::string& out) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    out.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return !in.bad();
}

// Writes `bytes` to `path` unless it holds them already; true when nothing
// failed. `changed` tells whether it wrote.
bool Put(const fs::path& path, const std::string& bytes, bool& changed) {
    std::string old;
    changed = !(fs::is_regular_file(path) && ReadBytes(path, old) && old == bytes);
    if (!changed) return true;
    std::error_code ec;
    fs::create_directories(path.parent_path(), ec);
    const fs::path tmp = path.string() + ".part";
    {
        std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
        if (!out.write(bytes.data(), std::streamsize(bytes.size()))) return false;
    }
    fs::rename(tmp, path, ec);
    return !ec;
}

std::string JsonString(const std::string& s) {
    std::string out = "\"";
    for (char c : s) {
        if (c == '"' || c == '\\') out += '\\';
        out += c;
    }
    return out + "\"";
}

}  // namespace

bool MakeWebFolder(const Options& options, std::vector<std::string>& written, std::string& error) {
    std::error_code ec;
    const fs::path engine(options.engine), game(options.game), out(options.out);
    for (const char* name : kEngineFiles)
        if (!fs::is_regular_file(engine / name)) {
            error = options.engine + " holds no web engine (no " + name + "): make web builds it";
            return false;
        }
    if (!fs::is_directory(game)) {
        error = options.game + ": no such folder";
        return false;
    }

    // (relative path in the web folder, source file)
    std::vector<std::pair<std::string, fs::path>> files;
    for (auto it = fs::recursive_directory_iterator(engine, ec); !ec && it != fs::recursive_directory_iterator();
         it.increment(ec))
        if (it->is_regular_file()) files.push_back({fs::relative(it->path(), engine).generic_string(), it->path()});
    for (const char* name : kArchives) {
        if (!fs::is_regular_file(game / name, ec)) {
            error = options.game + " holds no " + name + " archive: novel-tool build makes a game's six archives";
            return false;
        }
        files.push_back({std::string("game/") + name, game / name});
    }
    for (const char* name : kGameFiles)
        if (fs::is_regular_file(game / name, ec)) files.push_back({std::string("game/") + name, game / name});
    std::sort(files.begin(), files.end());

    // The page downloads the engine's WebAssembly, the fonts and the game; the
    // rest it loads as any page does.
    std::string manifest = "{\n  \"files\": [";
    std::set<std::string> keep = {"game.json"};
    bool first = true;
    for (const auto& [rel, src] : files) {
        std::string bytes;
        if (!ReadBytes(src, bytes)) {
            error = "cannot read " + src.string();
            return false;
        }
        bool changed = false;
        if (!Put(out / rel, bytes, changed)) {
            error = "cannot write " + (out / rel).string();
            return false;
        }
        if (changed) written.push_back(rel);
        keep.insert(rel);
        const bool downloaded = rel == "novel.wasm" || rel.rfind("game/", 0) == 0 ||
                                (rel.rfind("fonts/", 0) == 0 && rel.size() > 4 &&
                                 (rel.compare(rel.size() - 4, 4, ".ttf") == 0 || rel.compare(rel.size() - 4, 4, ".otf") == 0));
        if (!downloaded) continue;
        manifest += std::string(first ? "\n" : ",\n") + "    {\"path\": " + JsonString(rel) +
                    ", \"size\": " + std::to_string(bytes.size()) + "}";
        first = false;
    }
    manifest += "\n  ]\n}\n";
    bool changed = false;
    if (!Put(out / "game.json", manifest, changed)) {
        error = "cannot write " + (out / "game.json").string();
        return false;
    }
    if (changed) written.push_back("game.json");

    // What an earlier game or engine left that is no longer part of it.
    std::vector<fs::path> stale;
    for (auto it = fs::recursive_directory_iterator(out, ec); !ec && it != fs::recursive_directory_iterator();
         it.increment(ec))
        if (it->is_regular_file() && !keep.count(fs::relative(it->path(), out).generic_string()))
            stale.push_back(it->path());
    for (const fs::path& p : stale) fs::remove(p, ec);
    return true;
}

}  // namespace webfolder
