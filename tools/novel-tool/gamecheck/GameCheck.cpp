/*
 * Checks a built game in four passes that Checker::Run makes in order. First come static checks
 * over every scenario and layout file. Then a depth-first walk follows every route through the
 * story's choices, and a list is made of the commands no route reached. Last, some ending routes
 * are replayed in the engine on a temporary copy of the game. The walk fills mReached and mToPlay,
 * which Unreached and Play read afterwards, so Unreached and Play must run after Walk. Each Route
 * carries its own copy of the variables, so forks never share state. Faults are kept once per
 * place and message, and FormatReport turns the filled CheckReport into text.
 */
#include "gamecheck/GameCheck.h"

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <set>
#include <span>

#include "format/MD5.h"
#include "gamecheck/GameFiles.h"
#include "gamecheck/HitMap.h"
#include "gamecheck/Names.h"
#include "gamecheck/RoutePlayer.h"
#include "platform/Sjis.h"

namespace gamecheck {

namespace {

namespace fs = std::filesystem;

// A temporary copy of a game's archives and settings, removed with the object.
class PlayCopy {
public:
    // Errors are ignored on removal. If mkdtemp failed, mFolder stays empty and nothing is
    // removed; if a copy failed later, the partly filled folder is removed here.
    ~PlayCopy() {
        std::error_code ec;
        if (!mFolder.empty()) fs::remove_all(mFolder, ec);
    }
    bool Make(const std::string& game) {
        std::error_code ec;
        const fs::path base = fs::temp_directory_path(ec);
        // Falls back to /tmp when the system temp directory cannot be found; mkdtemp replaces the
        // six X's with a unique suffix.
        std::string templ = (ec ? fs::path("/tmp") : base).string() + "/novel-check-XXXXXX";
        // mkdtemp writes into its argument, so the template is copied into a writable,
        // NUL-terminated buffer.
        std::vector<char> name(templ.begin(), templ.end());
        name.push_back('\0');
        if (!mkdtemp(name.data())) return false;
        mFolder = name.data();
        // Entries the game lacks are skipped; only a failing copy makes Make return false.
        for (const char* entry : {"DATA", "MGD", "MSD", "SE", "BGM", "VOICE", "Novel.ini"}) {
            const fs::path from = fs::path(game) / entry;
            if (!fs::exists(from, ec)) continue;
            fs::copy(from, fs::path(mFolder) / entry, fs::copy_options::recursive, ec);
            if (ec) return false;
        }
        return true;
    }
    // The trailing slash lets callers append file names directly.
    std::string Folder() const { return mFolder + "/"; }

private:
    std::string mFolder;
};

std::string Utf8(const std::string& sjis) { return plat::Sjis::ToUtf8(sjis); }

// Unknown ids print as "?", so a message can always be built.
const char* CommandName(uint16_t id) {
    const char* n = GetSnrCommandName(id);
    return n ? n : "?";
}

// The comparison of IF, as the interpreter makes it.
bool Holds(int32_t left, const Param& op, int32_t right, bool& valid) {
    // A numeric operator carries its code directly: 0 equal, 1 not equal, 2 less, 3 greater, 4 at
    // most, 5 at least.
    int code = op.value;
    if (op.isText) {
        static const std::pair<const char*, int> kOps[] = {
            {"\x81\x81", 0}, {"=", 0}, {"==", 0}, {"\x81\x82", 1}, {"!=", 1}, {"<>", 1}, {"\x81\x83", 2}, {"<", 2},
            {"\x81\x84", 3}, {">", 3}, {"\x81\x85", 4}, {"<=", 4}, {"\x81\x86", 5}, {">=", 5}};
        // Each text spelling in the table maps to one of the six codes. A spelling not found marks
        // the IF invalid through `valid` and gives false. `valid` is only ever cleared here, so
        // the caller must start it at true.
        code = -1;
        for (const auto& [text, c] : kOps)
            if (op.text == text) code = c;
        if (code < 0) {
            valid = false;
            return false;
        }
    }
    switch (code) {
    case 0: return left == right;
    case 1: return left != right;
    case 2: return left < right;
    case 3: return left > right;
    case 4: return left <= right;
    case 5: return left >= right;
    // A numeric code outside 0..5 counts as a false comparison and leaves `valid` untouched.
    default: return false;
    }
}

// One Checker makes one run over one game; it fills the caller's report in place.
class Checker {
public:
    Checker(const CheckOptions& options, CheckReport& report) : mOptions(options), mReport(report) {}

    // Returns false only when the game cannot be opened; a failure while playing only adds a note.
    bool Run(std::string& error) {
        if (!mFiles.Open(mOptions.game, error)) return false;
        if (!mFiles.HasLineMaps())
            mReport.notes.push_back("the game has no line maps (NAME.MAP beside NAME.MSD): places are positions in the "
                                    "scenario files; build it with novel-tool build to see script lines");
        // StaticChecks also records each file's command starts in mStarts, which Unreached later
        // compares with what the walk reached.
        for (const std::string& s : mFiles.Scenarios()) StaticChecks(s);
        // Layout files get the general checks plus the checks of the names the screens read.
        for (const std::string& s : mFiles.Layouts()) {
            StaticChecks(s);
            LayoutChecks(s);
        }
        Walk();
        Unreached();
        Play(error);
        return true;
    }

private:
    // The key "place|message" lists a repeated fault once, at the position of its first
    // occurrence.
    void Fault(const std::string& place, const std::string& message) {
        if (mFaultSeen.insert(place + "|" + message).second) mReport.faults.push_back({place, message});
    }

    // ---- static checks ----------------------------------------------------

    const HitMap* LoadHitMap(const std::string& name) {
        // Hit maps are cached by name, failures included. A map that cannot be read or parsed is
        // stored as null, so later lookups return null without reading it again.
        auto it = mHitMaps.find(name);
        if (it != mHitMaps.end()) return it->second.get();
        std::vector<uint8_t> bytes;
        auto map = std::make_unique<HitMap>();
        if (!mFiles.ReadWhole(kData, name, bytes) || !map->Read(bytes)) map.reset();
        return (mHitMaps[name] = std::move(map)).get();
    }

    // Reads the file straight through from position 0, so every command is checked once, whether
    // or not any route reaches it.
    void StaticChecks(const std::string& scenario) {
        CSnrBuffer* b = mFiles.Scenario(scenario);
        std::set<uint32_t>& starts = mStarts[scenario];
        // Holds the choices made since the last SELRUN; it is cleared at each SELRUN, so each
        // SELRUN is checked only against its own SELMAKEs.
        std::map<int32_t, std::pair<int32_t, int32_t>> made;  // SELMAKE index -> x, y
        b->SeekBegin(0);
        b->SetValList(mZeros);  // names are read as written, before any variable is set
        for (; !b->IsFinish(); b->NextCommand()) {
            const uint32_t pos = b->GetPos();
            starts.insert(pos);
            ++mReport.commands;
            const uint16_t id = b->GetCmdID();
            const std::string place = mFiles.Place(scenario, pos);
            // An unknown command gets one fault and no further checks.
            if (!FindSnrCommand(id)) {
                Fault(place, "unknown command " + std::to_string(id));
                continue;
            }
            for (const NameRef& ref : NamesOf(*b))
                if (!mFiles.Has(ref.archive, ref.name))
                    Fault(place, std::string(CommandName(id)) + " names the " + ref.what + " \"" + Utf8(ref.name) +
                                     "\", which the " + ArchiveName(ref.archive) + " archive does not hold");
            const std::vector<Param> p = ParamsOf(*b);
            // Parameter 0 is the choice index and parameters 2 and 3 its position: SELMAKE 2 with
            // 100 and 40 there records choice 2 at (100, 40).
            if (id == SnrCmd("SELMAKE") && p.size() >= 4) {
                made[p[0].value] = {p[2].value, p[3].value};
            } else if (id == SnrCmd("SELRUN") && p.size() >= 4) {
                CheckSelRun(place, p, made);
                made.clear();
            } else if (id == SnrCmd("SELITEM") && p.size() >= 9 && p[7].isText && !p[7].text.empty()) {
                const HitMap* map = LoadHitMap(p[7].text);
                if (map && !map->Regions().count(p[8].value))
                    Fault(place, "SELITEM " + std::to_string(p[0].value) + " uses region " + std::to_string(p[8].value) +
                                     ", which the hit map " + Utf8(p[7].text) + " does not have");
            }
        }
        // Every label, and every load point of table 0, must land on a recorded command start. One
        // that points inside a command or past the end is a fault of the whole file.
        for (uint32_t n = 0; n < b->GetLabelCount(); ++n)
            if (!starts.count(b->GetLabel(n)))
                Fault(scenario + ".MSD", "label " + std::to_string(n) + " does not start a command");
        for (uint32_t n = 0; n < b->GetLoadPointCount(0); ++n)
            if (!starts.count(b->GetLoadPoint(0, n)))
                Fault(scenario + ".MSD", "load point " + std::to_string(n) + " does not start a command");
    }

    // The files a layout names, as the engine's screens read them.
    void LayoutChecks(const std::string& layout) {
        // Places come from each name's own position n.pos, not from the command start.
        CSnrBuffer* b = mFiles.Scenario(layout);
        if (!b) return;
        b->SetValList(mZeros);
        for (const LayoutNameRef& n : LayoutNamesOf(layout, *b))
            if (!mFiles.Has(n.ref.archive, n.ref.name))
                Fault(mFiles.Place(layout, n.pos), "LAYOUT names the " + std::string(n.ref.what) + " \"" +
                                                       Utf8(n.ref.name) + "\", which the " +
                                                       ArchiveName(n.ref.archive) + " archive does not hold");
    }

    void CheckSelRun(const std::string& place, const std::vector<Param>& p,
                     const std::map<int32_t, std::pair<int32_t, int32_t>>& made) {
        // Each index from 0 to count-1 needs a SELMAKE since the previous SELRUN; a count below 1
        // is its own fault and the loop then does nothing.
        const int32_t count = p[1].value;
        if (count < 1) Fault(place, "SELRUN offers " + std::to_string(count) + " choices");
        for (int32_t i = 0; i < count; ++i)
            if (!made.count(i)) Fault(place, "SELRUN offers " + std::to_string(count) + " choices but no SELMAKE made choice " + std::to_string(i));
        // Only a literal text name is looked up, since a name held in a variable is not known
        // before play.
        if (!p[3].isText || !p[3].literal) return;
        const HitMap* map = LoadHitMap(p[3].text);
        // A null map for a file the archive holds means it did not parse; an absent file gets no
        // fault here.
        if (!map) {
            if (mFiles.Has(kData, p[3].text)) Fault(place, "the hit map " + Utf8(p[3].text) + " is not an 8-bit bitmap");
            return;
        }
        for (const auto& [index, xy] : made) {
            // Made choices beyond the offered count are not offered, so they are skipped.
            if (index >= count) continue;
            // A choice is clicked inside its picture; its top left corner must
            // lie in its own region for the click to answer it.
            const int v = map->At(xy.first + 2, xy.second + 2);
            if (v != index)
                Fault(place, "choice " + std::to_string(index) + " at (" + std::to_string(xy.first) + ", " +
                                 std::to_string(xy.second) + ") lies in region " + std::to_string(v) + " of the hit map " +
                                 Utf8(p[3].text) + ", not in region " + std::to_string(index) +
                                 " (novel-tool hitmap makes one for any layout)");
        }
    }

    // ---- the route explorer -----------------------------------------------

    struct Route {
        // Where the route stands (scenario, pos), a full copy of the variables, the region each
        // item 0..255 answers with (-1 for none), the answers taken so far, and the points to
        // click to replay them in the engine.
        std::string scenario;
        uint32_t pos = 0;
        std::vector<int32_t> values;
        std::vector<int32_t> itemRegions;
        std::vector<int32_t> answers;
        std::string branch;  // place of the last branch taken
        // Where a click gives each answer: SELMAKE and SELITEM positions.
        std::map<int32_t, ClickPoint> made, items;
        std::vector<std::string> itemMaps;  // SELITEM hit maps by item
        std::vector<ClickPoint> clicks;
    };
    // Routes that reached an ending, up to maxPlayed, collected only when play is on.
    std::vector<Route> mToPlay;

    // Answers {0, 2, 1} read "0 2 1".
    static std::string Answers(const std::vector<int32_t>& a) {
        if (a.empty()) return "(no choice)";
        std::string s;
        for (int32_t v : a) s += (s.empty() ? "" : " ") + std::to_string(v);
        return s;
    }

    // A fault met by several routes is listed once, with the first route.
    void RouteFault(const Route& r, const std::string& place, const std::string& message) {
        // This set is separate from mFaultSeen because the text given to Fault includes the
        // answers, which differ between routes. Keying on the bare message keeps one fault across
        // all routes.
        if (mRouteFaultSeen.insert(place + "|" + message).second)
            Fault(place, message + " (route of answers: " + Answers(r.answers) + ")");
    }

    // Every ending counts as a route. Endings are grouped by their place plus the branch that led
    // there; the first route in a group gives its example answers, and later ones only raise its
    // count.
    void Ending(const Route& r, const std::string& place) {
        ++mReport.routes;
        if (mOptions.play && int(mToPlay.size()) < mOptions.maxPlayed) mToPlay.push_back(r);
        const std::string key = place + "|" + r.branch;
        auto it = mEndingIndex.find(key);
        if (it == mEndingIndex.end()) {
            mEndingIndex[key] = mReport.endings.size();
            mReport.endings.push_back({place, r.branch, 1, Answers(r.answers)});
        } else {
            ++mReport.endings[it->second].routes;
        }
    }

    // On a missing label this reports a fault and returns false, and the caller ends the route. On
    // success the route moves to the label and `branch` becomes the label's place, which is part
    // of the ending and fork keys.
    bool Jump(Route& r, CSnrBuffer* b, int32_t label, const std::string& place) {
        if (!b->JumpToLabel(label)) {
            RouteFault(r, place, std::string(CommandName(b->GetCmdID())) + " jumps to label number " +
                                     std::to_string(label) + ", which the file does not have");
            return false;
        }
        r.pos = b->GetPos();
        r.branch = mFiles.Place(r.scenario, r.pos);
        return true;
    }

    // Depth-first: routes are popped from the back of the stack, and each WalkRoute pushes the
    // forks of its next choice. A limit on time (off when maxSeconds is 0 or less) or on routes
    // sets `cut`, which makes Unreached and FormatReport treat the walk as incomplete.
    void Walk() {
        std::vector<Route> stack;
        Route first;
        first.scenario = mOptions.start;
        // Every route starts with all variables zero and no item regions or maps; 256 is the item
        // bound that SELITEM and SELECT check.
        first.values.assign(CSnrBuffer::kValueCount, 0);
        first.itemRegions.assign(256, -1);
        first.itemMaps.assign(256, "");
        first.branch = "the start";
        // Without the start scenario nothing is walked and mReached stays empty.
        if (!mFiles.Scenario(first.scenario)) {
            Fault(first.scenario, "there is no scenario " + first.scenario + " to start the story with");
            return;
        }
        stack.push_back(std::move(first));
        const auto start = std::chrono::steady_clock::now();
        while (!stack.empty()) {
            if (mOptions.maxSeconds > 0 &&
                std::chrono::steady_clock::now() - start > std::chrono::seconds(mOptions.maxSeconds)) {
                mReport.cut = true;
                mReport.notes.push_back("stopped after " + std::to_string(mOptions.maxSeconds) + " s with " +
                                        std::to_string(stack.size()) + " routes left to walk");
                break;
            }
            if (mReport.routes >= mOptions.maxRoutes) {
                mReport.cut = true;
                mReport.notes.push_back("stopped after " + std::to_string(mOptions.maxRoutes) + " routes");
                break;
            }
            Route r = std::move(stack.back());
            stack.pop_back();
            WalkRoute(std::move(r), stack);
        }
    }

    // Walks one route up to its end or its next choice, where it forks.
    void WalkRoute(Route r, std::vector<Route>& stack) {
        // steps counts the commands of this call only, so the count starts again at every fork;
        // maxSteps catches loops that never reach a choice.
        for (int steps = 0;; ++steps) {
            // The buffer is fetched again at each step because LS can change r.scenario.
            CSnrBuffer* b = mFiles.Scenario(r.scenario);
            if (steps >= mOptions.maxSteps) {
                mReport.cut = true;
                RouteFault(r, mFiles.Place(r.scenario, r.pos),
                           "the route runs " + std::to_string(steps) + " commands without an end: a loop without a choice?");
                ++mReport.routes;
                return;
            }
            // The buffer is shared by all routes, so this route's variables are installed and its
            // position sought before every command.
            b->SetValList(r.values);
            // A failed seek or the end of the data is an ending at the file's end.
            if (!b->SeekBegin(r.pos) || b->IsFinish()) {
                Ending(r, r.scenario + ".MSD (its end)");
                return;
            }
            // Only commands a route actually runs are recorded, for Unreached.
            mReached[r.scenario].insert(r.pos);
            const uint16_t id = b->GetCmdID();
            const std::string place = mFiles.Place(r.scenario, r.pos);
            const std::vector<Param> p = ParamsOf(*b);
            for (const NameRef& ref : NamesOf(*b))
                if (!mFiles.Has(ref.archive, ref.name))
                    RouteFault(r, place, std::string(CommandName(id)) + ": the " + ref.what + " \"" + Utf8(ref.name) +
                                             "\" is missing");
            // num reads parameter i as a number, or 0 for a text or absent one. setVar writes only
            // variable numbers within range and ignores any other.
            const auto num = [&](size_t i) { return i < p.size() && !p[i].isText ? p[i].value : 0; };
            const auto setVar = [&](size_t i, int32_t v) {
                const int32_t var = num(i);
                if (var >= 0 && var < CSnrBuffer::kValueCount) r.values[size_t(var)] = v;
            };
            // Ends the route without an ending; Stop is not called, so the count is raised here.
            if (!FindSnrCommand(id)) {
                ++mReport.routes;
                return;  // the engine stops here; the static checks name it
            }
            if (id == SnrCmd("END")) {
                Ending(r, place);
                return;
            }
            // A missing or text-less target gives an empty name, which no scenario has, so the
            // route stops.
            if (id == SnrCmd("LS")) {
                const std::string target = !p.empty() && p[0].isText ? p[0].text : "";
                if (!mFiles.Scenario(target)) {
                    RouteFault(r, place, "LS: the scenario \"" + Utf8(target) + "\" is missing; the game stops here");
                    ++mReport.routes;
                    return;
                }
                r.scenario = target;
                r.pos = 0;
                r.branch = target + " (its start)";
                continue;
            }
            if (id == SnrCmd("JP")) {
                if (!Jump(r, b, num(0), place)) return Stop();
                continue;
            }
            // p[0] picks which following label to jump to: index 1 jumps to the label in p[2]. An
            // index out of range falls through to the next command.
            if (id == SnrCmd("ONJP")) {
                const int32_t index = num(0);
                if (index >= 0 && size_t(index) + 1 < p.size()) {
                    if (!Jump(r, b, num(size_t(index) + 1), place)) return Stop();
                    continue;
                }
            } else if (id == SnrCmd("IF")) {
                // Four parameters are one condition (left, operator, right, label). Otherwise the
                // count must be 7, 11, 15 and so on: 7 gives (7+1)/4 = 2 conditions in p[0..5] and
                // the label in p[6]. The conditions are joined by AND and stop at the first false
                // one; any other count gives 0 conditions and stops the route.
                const size_t count = p.size();
                const size_t conditions = count == 4 ? 1 : (count >= 7 && (count + 1) % 4 == 0 ? (count + 1) / 4 : 0);
                bool all = conditions > 0, valid = true;
                for (size_t c = 0; all && c < conditions; ++c)
                    all = Holds(num(c * 3), p[c * 3 + 1], num(c * 3 + 2), valid);
                if (!valid || conditions == 0) {
                    RouteFault(r, place, "IF cannot be evaluated (a wrong count or comparison); the game stops here");
                    return Stop();
                }
                // When a condition fails, the route goes on with the next command.
                if (all) {
                    if (!Jump(r, b, num(conditions * 3), place)) return Stop();
                    continue;
                }
            } else if (id == SnrCmd("CMPSTR")) {
                // Compares the two texts byte by byte, ignoring ASCII case only, and jumps to the
                // label in p[2] when they are equal.
                if (p.size() >= 3 && p[0].isText && p[1].isText && p[0].text.size() == p[1].text.size() &&
                    std::equal(p[0].text.begin(), p[0].text.end(), p[1].text.begin(),
                               [](char a, char b) { return std::tolower((unsigned char)a) == std::tolower((unsigned char)b); })) {
                    if (!Jump(r, b, num(2), place)) return Stop();
                    continue;
                }
            } else if (id == SnrCmd("MOV")) {
                setVar(0, num(1));
            } else if (id == SnrCmd("RANDOM")) {
                // A route follows only the smaller bound, so it never branches on other draws.
                setVar(0, std::min(num(1), num(2)));  // one value stands for the draw
            } else if (id == SnrCmd("AWAIT")) {
                // Parameters 1 to 5 name variables that are all set to 0.
                for (size_t i = 1; i <= 5; ++i) setVar(i, 0);
            } else if (id == SnrCmd("CHKSCEXEC")) {
                setVar(0, 0);
            } else if (id == SnrCmd("SELMAKE")) {
                // The click point lies 4 pixels in from the given position: (100, 40) becomes
                // (104, 44).
                r.made[num(0)] = {num(2) + 4, num(3) + 4};
            } else if (id == SnrCmd("SELITEM")) {
                // Items outside 0..255 are ignored, so SELECT later finds no region for them.
                const int32_t item = num(0);
                if (item >= 0 && item < 256) {
                    r.itemRegions[size_t(item)] = num(8);
                    r.items[item] = {num(9) + 4, num(10) + 4};
                    r.itemMaps[size_t(item)] = p.size() > 7 && p[7].isText ? p[7].text : "";
                }
            } else if (id == SnrCmd("SELRUN") || id == SnrCmd("SELECT")) {
                std::vector<int32_t> answers;
                std::vector<ClickPoint> clicks;
                if (id == SnrCmd("SELRUN")) {
                    const HitMap* map = p.size() > 3 && p[3].isText && !p[3].text.empty() ? LoadHitMap(p[3].text) : nullptr;
                    for (int32_t i = 0; i < num(1) && i < 256; ++i) {
                        answers.push_back(i);
                        ClickPoint at = r.made.count(i) ? r.made[i] : ClickPoint {};
                        if (map) map->PointOf(i, at.x, at.y);
                        clicks.push_back(at);
                    }
                } else {
                    for (size_t i = 3; i < p.size(); ++i) {
                        const int32_t item = num(i);
                        const bool known = item >= 0 && item < 256;
                        answers.push_back(known ? r.itemRegions[size_t(item)] : -1);
                        ClickPoint at = known && r.items.count(item) ? r.items[item] : ClickPoint {};
                        const HitMap* map = known && !r.itemMaps[size_t(item)].empty() ? LoadHitMap(r.itemMaps[size_t(item)]) : nullptr;
                        if (map) map->PointOf(answers.back(), at.x, at.y);
                        clicks.push_back(at);
                    }
                }
                // The route ends here; Fork pushes one route for each answer.
                Fork(r, b, answers, clicks, place, stack);
                return;
            }
            // Every other command just moves on to the next one.
            b->NextCommand();
            r.pos = b->GetPos();
        }
    }

    // A route that stops without an ending still counts, so `routes` counts all routes walked.
    void Stop() { ++mReport.routes; }

    void Fork(Route& r, CSnrBuffer* b, const std::vector<int32_t>& answers, const std::vector<ClickPoint>& clicks,
              const std::string& place, std::vector<Route>& stack) {
        ++mReport.choices;
        if (int(r.answers.size()) >= mOptions.maxChoices) {
            mReport.cut = true;
            mReport.notes.push_back("a route was cut at " + place + " after " + std::to_string(mOptions.maxChoices) + " choices");
            ++mReport.routes;
            return;
        }
        // The same choice met with the same variables leads to the same routes.
        CMD5 md5;
        // The byte count is four per element because the values are int32_t.
        md5.Update(std::span(reinterpret_cast<const uint8_t*>(r.values.data()), r.values.size() * 4));
        md5.Update(std::span(reinterpret_cast<const uint8_t*>(r.itemRegions.data()), r.itemRegions.size() * 4));
        const std::string key = r.scenario + "@" + std::to_string(r.pos) + "|" + CMD5::ToHex(md5.Final()) + "|" + r.branch;
        if (!mForks.insert(key).second) {
            ++mReport.routes;
            return;
        }
        // The choice's first numeric parameter names the variable that receives the answer; when
        // it is text or absent, -1 sets no variable.
        const int32_t var = [&] {
            const std::vector<Param> p = ParamsOf(*b);
            return !p.empty() && !p[0].isText ? p[0].value : -1;
        }();
        // b still stands at the choice, so NextCommand gives the position where every fork
        // resumes.
        b->NextCommand();
        const uint32_t next = b->GetPos();
        // Forks are pushed in reverse so that answer 0 is on top and walked first; each fork is a
        // whole copy of r.
        for (size_t k = answers.size(); k-- > 0;) {
            Route fork = r;
            if (var >= 0 && var < CSnrBuffer::kValueCount) fork.values[size_t(var)] = answers[k];
            fork.answers.push_back(answers[k]);
            fork.clicks.push_back(clicks[k]);
            fork.pos = next;
            stack.push_back(std::move(fork));
        }
    }

    // ---- routes played in the engine ------------------------------------------

    // Each ending's routes are played in the engine itself; what it reports
    // on the way is a fault of that route (each report once).
    void Play(std::string& error) {
        // mToPlay is empty unless mOptions.play was set during the walk.
        if (mToPlay.empty()) return;
        // A game played writes its settings and saves: play a copy of the
        // archives, never the author's or a player's folder.
        PlayCopy copy;
        if (!copy.Make(mOptions.game)) {
            mReport.notes.push_back("the routes were not played: no temporary copy of the game could be made");
            return;
        }
        // A report met on several routes is listed once, under the first route that met it.
        std::set<std::string> seen;
        for (const Route& r : mToPlay) {
            PlayResult result;
            std::string why;
            // One route that cannot be played stops all the remaining ones.
            if (!PlayRoute(copy.Folder(), mOptions.start, r.clicks, mOptions.playFrames, result, why)) {
                mReport.notes.push_back("a route could not be played: " + why);
                return;
            }
            ++mReport.played;
            for (std::string report : result.reports) {
                if (!seen.insert(report).second) continue;
                std::string place = "the game";
                // A report ending in "\n(place)" carries its place: for "ab\n(X)", size 6 and open
                // 2 give substr(4, 1) = "X" and the message "ab". Other reports are placed at "the
                // game".
                const size_t open = report.rfind("\n(");
                if (open != std::string::npos && report.back() == ')') {
                    place = report.substr(open + 2, report.size() - open - 3);
                    report.resize(open);
                }
                // Any remaining newlines become spaces, so each fault stays on one line.
                for (char& c : report)
                    if (c == '\n') c = ' ';
                Fault(place, "the game reports \"" + report + "\" (route of answers: " + Answers(r.answers) + ")");
            }
            // A route that does not end within playFrames gives a note, not a fault.
            if (!result.ended)
                mReport.notes.push_back("the route of answers " + Answers(r.answers) + " did not end within " +
                                        std::to_string(mOptions.playFrames) + " frames when played");
        }
        (void)error;
    }

    // ---- what no route reached ----------------------------------------------

    void Unreached() {
        if (mReport.cut) return;  // a cut walk has not seen everything
        for (const std::string& s : mFiles.Scenarios()) {
            const std::set<uint32_t>& reached = mReached[s];
            // A scenario with no reached command is one entry instead of one per command.
            if (reached.empty()) {
                mReport.unreached.push_back({mFiles.Place(s, 0), "the scenario " + s + " is never reached (no LS leads to it from " + mOptions.start + ")"});
                continue;
            }
            std::string first, last;
            int count = 0;
            // Closes a run of unreached commands: three in a row between reached ones give "3
            // commands never reached (to <place of the third>)".
            const auto flush = [&] {
                if (count) mReport.unreached.push_back({first, std::to_string(count) + (count == 1 ? " command" : " commands") +
                                                                  " never reached" + (last != first ? " (to " + last + ")" : "")});
                count = 0;
            };
            // The std::set yields positions in ascending order, so runs follow the file's order.
            for (uint32_t pos : mStarts[s]) {
                if (reached.count(pos)) {
                    flush();
                    continue;
                }
                last = mFiles.Place(s, pos);
                if (!count) first = last;
                ++count;
            }
            flush();
            CSnrBuffer* b = mFiles.Scenario(s);
            // Unreached labels are listed on their own, even inside a run already reported.
            for (uint32_t n = 0; n < b->GetLabelCount(); ++n)
                if (!reached.count(b->GetLabel(n)))
                    mReport.unreached.push_back({mFiles.Place(s, b->GetLabel(n)), "label " + std::to_string(n) + " is never reached"});
        }
    }

    // mStarts is filled by StaticChecks, mReached by WalkRoute, and mForks holds the keys of
    // choices already forked.
    const CheckOptions& mOptions;
    CheckReport& mReport;
    GameFiles mFiles;
    std::set<std::string> mFaultSeen;
    std::set<std::string> mRouteFaultSeen;
    std::map<std::string, std::unique_ptr<HitMap>> mHitMaps;
    std::map<std::string, std::set<uint32_t>> mStarts;
    std::map<std::string, std::set<uint32_t>> mReached;
    std::map<std::string, size_t> mEndingIndex;
    std::set<std::string> mForks;
    // Used in the static passes, so names held in variables read as if every variable were zero.
    const std::vector<int32_t> mZeros = std::vector<int32_t>(CSnrBuffer::kValueCount, 0);
};

}  // namespace

// The report is reset first, so a failed run leaves only what was gathered before the failure.
bool CheckGame(const CheckOptions& options, CheckReport& report, std::string& error) {
    report = CheckReport();
    return Checker(options, report).Run(error);
}

// When the walk was cut, the unreached count is "not known"; Unreached returned early then, so the
// list under it is empty.
std::string FormatReport(const CheckReport& report) {
    std::string out;
    out += "routes: " + std::to_string(report.routes) + " walked through " + std::to_string(report.choices) +
           " choices; " + std::to_string(report.endings.size()) + (report.endings.size() == 1 ? " ending" : " endings") + "\n";
    for (size_t i = 0; i < report.endings.size(); ++i) {
        const auto& e = report.endings[i];
        out += "  ending " + std::to_string(i + 1) + ": " + e.place + ", after " + e.branch + " (" + std::to_string(e.routes) +
               (e.routes == 1 ? " route" : " routes") + "; answers " + e.example + ")\n";
    }
    if (report.played) out += "played in the engine: " + std::to_string(report.played) + " routes\n";
    out += "faults: " + std::to_string(report.faults.size()) + "\n";
    for (const Finding& f : report.faults) out += "  " + f.place + ": " + f.message + "\n";
    if (report.cut) {
        out += "never reached: not known, the walk was cut short\n";
    } else {
        out += "never reached: " + std::to_string(report.unreached.size()) + "\n";
    }
    for (const Finding& f : report.unreached) out += "  " + f.place + ": " + f.message + "\n";
    for (const std::string& n : report.notes) out += "note: " + n + "\n";
    return out;
}

}  // namespace gamecheck
