/*
 * Implements the platform layer's shared state and the calls that reach it, forwarding window,
 * cursor, display and message-box work to one backend object chosen by Startup. The backend is
 * created on first use by Back() when Startup has not supplied one. Posted messages, the key and
 * cursor table and the millisecond clock live here, behind mutexes or atomics, so backend threads
 * and the engine thread can feed and read them. Scripted input is parsed into a frame-sorted list
 * that BeginInputFrame replays through the same SetKeyState, SetCursorPos and PostMessage calls
 * the backends use. Process helpers (install path, single-instance lock, dynamic libraries, local
 * time) sit on plain POSIX calls.
 */
#include "platform/Platform.h"

#include <dlfcn.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/time.h>
#include <unistd.h>

#include <sys/stat.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <deque>
#include <fstream>
#include <map>
#include <mutex>
#include <sstream>
#include <thread>

#include "platform/Backend.h"
#include "platform/Desktop.h"
#include "platform/KeyNames.h"
#include "platform/Profile.h"
#include "platform/QuitSignal.h"

namespace plat {
namespace {

// Copied by Startup; the clock and wait functions read fixedStep and headless from it on every
// call.
Options gOptions;
// Owner of the active backend; null before Startup, after a failed Startup and after Shutdown.
std::unique_ptr<Backend> gBackend;
std::atomic<bool> gScreenSaverHeld {false};  // the game holds the screen saver off

// ---- queue ----
std::mutex gQueueLock;
std::condition_variable gQueueSignal;
// Messages in posting order; PeekMessage takes from the front, PostMessage appends at the back,
// both under gQueueLock.
std::deque<Message> gQueue;

// ---- clock ----
std::atomic<uint32_t> gVirtualNow{0};
// Taken during static initialization, so the real clock counts from process start, not from
// Startup.
const auto gClockStart = std::chrono::steady_clock::now();

// ---- key state ----
std::mutex gKeyLock;
bool gKeys[256] = {};
// -1, -1 until the first SetCursorPos, which places the cursor outside the picture.
int gCursorX = -1, gCursorY = -1;

// ---- scripted input ----
struct ScriptEvent {
    // The frame on which the event applies, 1 to kMaxScriptFrame as checked by ParseInputScript.
    uint32_t frame = 0;
    enum Kind { Key, Move, Wheel, Close } kind = Key;
    // Key: a is the key code and b is 1 for down, 0 for up; Move: a, b are x, y; Wheel: a is the
    // delta.
    int a = 0, b = 0;
};
// Kept sorted by frame; gScriptNext is the index of the first event not yet applied.
std::vector<ScriptEvent> gScript;
size_t gScriptNext = 0;

// Gives callers a usable backend even without a successful Startup, by creating and initializing a
// null backend on first need; its Init result is not checked.
Backend& Back() {
    if (!gBackend) {
        gBackend = MakeNullBackend();
        gBackend->Init();
    }
    return *gBackend;
}

}  // namespace

// ---------------------------------------------------------------- start-up
bool Startup(const Options& options) {
    // A failed Init below leaves gBackend null, so a later Back() falls back to the null backend.
    gOptions = options;
    gBackend = options.headless ? MakeNullBackend() : MakeWindowBackend();
    if (!gBackend->Init()) {
        gBackend.reset();
        return false;
    }
    return true;
}

void Shutdown() {
    gScreenSaverHeld = false;
    gBackend.reset();
    // The queue is emptied after the backend is gone, so messages its teardown posted are
    // discarded too.
    std::lock_guard<std::mutex> lock(gQueueLock);
    gQueue.clear();
}

const Options& GetOptions() { return gOptions; }

// ---------------------------------------------------------------- queue
void PostMessage(uint32_t id, intptr_t wParam, intptr_t lParam) {
    {
        std::lock_guard<std::mutex> lock(gQueueLock);
        // toWindow is always true for messages posted here.
        gQueue.push_back({id, wParam, lParam, true});
    }
    // Notified after the lock is released; Wake lets a backend blocked in WaitEvent return and see
    // the new message.
    gQueueSignal.notify_all();
    if (gBackend) gBackend->Wake();
}

bool PeekMessage(Message& out) {
    // Pumping first turns pending window events into key state or queued messages before the queue
    // is checked.
    Back().Pump();
    std::lock_guard<std::mutex> lock(gQueueLock);
    if (gQueue.empty()) return false;
    out = gQueue.front();
    gQueue.pop_front();
    return true;
}

bool HasPendingMessages() {
    std::lock_guard<std::mutex> lock(gQueueLock);
    return !gQueue.empty();
}

// ---------------------------------------------------------------- clock
bool IsVirtualClock() { return gOptions.fixedStep; }

uint32_t Now() {
    if (gOptions.fixedStep) return gVirtualNow.load();
    auto d = std::chrono::steady_clock::now() - gClockStart;
    // Milliseconds truncated to 32 bits, so the value wraps after about 49.7 days.
    return uint32_t(std::chrono::duration_cast<std::chrono::milliseconds>(d).count());
}

void WaitMessage(uint32_t ms) {
    if (gOptions.fixedStep) {
        // The virtual clock moves only here and in Sleep; no time passes otherwise.
        gVirtualNow.fetch_add(ms);
        return;
    }
    if (gBackend && gBackend->IsFramePaced()) return;  // the host calls the loop again
    if (gOptions.headless) {
        std::unique_lock<std::mutex> lock(gQueueLock);
        // Headless runs have no window events to pump, so the wait is just the queue's condition
        // variable with a timeout.
        gQueueSignal.wait_for(lock, std::chrono::milliseconds(ms), [] { return !gQueue.empty(); });
        return;
    }
    const uint32_t deadline = Now() + ms;
    for (;;) {
        {
            std::lock_guard<std::mutex> lock(gQueueLock);
            if (!gQueue.empty()) return;
        }
        // The signed difference stays right across the 2^32 wrap: with Now() at 0xFFFFFFF0 and ms
        // 32, deadline is 0x10 and left starts at 32.
        int32_t left = int32_t(deadline - Now());
        if (left <= 0) return;
        // Window events end this wait early; the loop then pumps them and rechecks both the queue
        // and the deadline.
        Back().WaitEvent(uint32_t(left));
        Back().Pump();
    }
}

void Sleep(uint32_t ms) {
    if (gOptions.fixedStep) {
        gVirtualNow.fetch_add(ms);
        return;
    }
    if (gBackend && gBackend->IsFramePaced()) return;
    std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

// ---------------------------------------------------------------- keys
bool KeyState(int vk) {
    // Out-of-range codes read as released rather than indexing outside gKeys.
    if (vk < 0 || vk > 255) return false;
    std::lock_guard<std::mutex> lock(gKeyLock);
    switch (vk) {  // the generic modifier codes stand for either side
        case VK_SHIFT: return gKeys[VK_SHIFT] || gKeys[VK_LSHIFT] || gKeys[VK_RSHIFT];
        case VK_CONTROL: return gKeys[VK_CONTROL] || gKeys[VK_LCONTROL] || gKeys[VK_RCONTROL];
        case VK_MENU: return gKeys[VK_MENU] || gKeys[VK_LMENU] || gKeys[VK_RMENU];
        default: return gKeys[vk];
    }
}

void SetKeyState(int vk, bool down) {
    if (vk < 0 || vk > 255) return;
    bool pressed = false;
    {
        std::lock_guard<std::mutex> lock(gKeyLock);
        // Only an up-to-down change counts as a press, so a repeated down report posts nothing
        // new.
        pressed = down && !gKeys[vk];
        gKeys[vk] = down;
    }
    // The screenshot key acts the moment it goes down, whatever the game polls.
    if (pressed && vk == VK_F12) PostMessage(WM_KEYDOWN, VK_F12);
}

// Reads both coordinates under one lock so a concurrent SetCursorPos cannot mix an old x with a
// new y.
void CursorPos(int& x, int& y) {
    std::lock_guard<std::mutex> lock(gKeyLock);
    x = gCursorX;
    y = gCursorY;
}

void SetCursorPos(int x, int y) {
    std::lock_guard<std::mutex> lock(gKeyLock);
    gCursorX = x;
    gCursorY = y;
}

bool ButtonsSwapped() { return false; }

namespace {

// Key names of scripted input, in the order --help lists them.
const std::vector<std::pair<std::string, int>>& KeyTable() {
    // LoadInputScript's name lookup and KeyNames both walk this table in order, so the first match
    // wins and listing follows it.
    static const std::vector<std::pair<std::string, int>> kNames = {
        {"LBUTTON", VK_LBUTTON}, {"RBUTTON", VK_RBUTTON}, {"MBUTTON", VK_MBUTTON},
        {"RETURN", VK_RETURN},   {"ESCAPE", VK_ESCAPE},   {"CONTROL", VK_CONTROL},
        {"SHIFT", VK_SHIFT},     {"SPACE", VK_SPACE},     {"TAB", VK_TAB},
        {"UP", VK_UP},           {"DOWN", VK_DOWN},       {"LEFT", VK_LEFT},
        {"RIGHT", VK_RIGHT},     {"PRIOR", VK_PRIOR},     {"NEXT", VK_NEXT},
        {"HOME", VK_HOME},       {"END", VK_END},         {"LMENU", VK_LMENU},
        {"RMENU", VK_RMENU},     {"MENU", VK_MENU},       {"LCONTROL", VK_LCONTROL},
        {"RCONTROL", VK_RCONTROL}, {"LSHIFT", VK_LSHIFT}, {"RSHIFT", VK_RSHIFT},
        {"F12", VK_F12},
    };
    return kNames;
}

}  // namespace

// Table names first, then a single uppercase letter or digit maps to its own character code;
// anything else, including lowercase, gives 0.
int KeyFromName(const std::string& name) {
    for (const auto& [text, vk] : KeyTable())
        if (text == name) return vk;
    if (name.size() == 1) {
        char c = name[0];
        if ((c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')) return c;
    }
    return 0;
}

std::vector<std::string> KeyNames() {
    std::vector<std::string> names;
    for (const auto& entry : KeyTable()) names.push_back(entry.first);
    return names;
}

// The highest frame a script may name, as for --frames.
constexpr long kMaxScriptFrame = 1L << 30;

bool ParseInputScript(const std::string& text, std::string& error) {
    std::vector<ScriptEvent> events;
    std::istringstream in(text);
    std::string line;
    int lineNo = 0;
    while (std::getline(in, line)) {
        ++lineNo;
        // Everything from '#' on is a comment and dropped before tokenizing.
        if (size_t hash = line.find('#'); hash != std::string::npos) line.resize(hash);
        std::istringstream ls(line);
        std::string frameText, verb;
        if (!(ls >> frameText)) continue;  // blank line
        char* end = nullptr;
        // strtol with the end pointer rejects trailing text: "12x" stops at 'x' and fails below,
        // as do 0 and negatives.
        long frame = std::strtol(frameText.c_str(), &end, 10);
        auto fail = [&](const std::string& why) {
            error = "line " + std::to_string(lineNo) + ": " + why;
            return false;
        };
        if (*end != '\0' || frame < 1 || frame > kMaxScriptFrame) return fail("frame number expected (1 to 2^30)");
        if (!(ls >> verb)) return fail("event expected");
        ScriptEvent e;
        e.frame = uint32_t(frame);
        if (verb == "key") {
            std::string name, dir;
            if (!(ls >> name >> dir)) return fail("key NAME down|up expected");
            e.kind = ScriptEvent::Key;
            e.a = KeyFromName(name);
            if (e.a == 0) return fail("unknown key " + name);
            if (dir == "down") e.b = 1;
            else if (dir == "up") e.b = 0;
            else return fail("down or up expected");
        } else if (verb == "move") {
            e.kind = ScriptEvent::Move;
            if (!(ls >> e.a >> e.b)) return fail("move X Y expected");
        } else if (verb == "wheel") {
            e.kind = ScriptEvent::Wheel;
            if (!(ls >> e.a)) return fail("wheel DELTA expected");
        } else if (verb == "close") {
            e.kind = ScriptEvent::Close;
        } else {
            return fail("unknown event " + verb);
        }
        std::string extra;
        // Any token left on the line after the event's own arguments makes the whole script fail.
        if (ls >> extra) return fail("unexpected text " + extra);
        events.push_back(e);
    }
    // stable_sort keeps events of the same frame in file order, so "5 key Z down" then "5 key Z
    // up" still release last.
    std::stable_sort(events.begin(), events.end(),
                     [](const ScriptEvent& x, const ScriptEvent& y) { return x.frame < y.frame; });
    // The previous script is replaced only when every line parsed; a failure leaves it as it was.
    gScript = std::move(events);
    gScriptNext = 0;
    return true;
}

bool LoadInputScript(const std::string& path, std::string& error) {
    std::ifstream f(path, std::ios::binary);
    if (!f) {
        error = "cannot read " + path;
        return false;
    }
    std::stringstream ss;
    ss << f.rdbuf();
    if (!ParseInputScript(ss.str(), error)) return false;
    // The cursor starts outside the picture (-1, -1): a click before the
    // first move lands nowhere, which a script author rarely means.
    for (const ScriptEvent& e : gScript) {
        // Only the events before the first move are checked, and at most one warning is printed.
        if (e.kind == ScriptEvent::Move) break;
        if (e.kind == ScriptEvent::Key && e.b != 0 && (e.a == VK_LBUTTON || e.a == VK_RBUTTON || e.a == VK_MBUTTON)) {
            PrintError("novel: warning: " + path + ": the click on frame " + std::to_string(e.frame) +
                       " comes before any move; the cursor starts at -1,-1, outside the picture, so it is ignored");
            break;
        }
    }
    return true;
}

void PostWheel(int delta) {
    int x, y;
    CursorPos(x, y);
    // wParam: key state in the low word, signed delta in the high word;
    // lParam: the point as two signed 16-bit values.
    const intptr_t w = intptr_t(uint32_t(uint16_t(int16_t(delta))) << 16);
    // Each coordinate is cut to 16 bits: x 10, y 20 gives 0x0014000A; x -1, y -1 gives 0xFFFFFFFF.
    const intptr_t l = intptr_t(uint32_t(uint16_t(int16_t(y))) << 16 | uint16_t(int16_t(x)));
    PostMessage(WM_MOUSEWHEEL, w, l);
}

void ApplyPads(const std::vector<PadInput>& pads, PadKeys& held) {
    // held is both the previous state fed to MapPad and the baseline the differences are taken
    // against, then replaced.
    const PadKeys keys = MapPad(MergePads(pads), held);
    const PadChange change = DiffPadKeys(held, keys);
    held = keys;
    for (const auto& [vk, down] : change.keys) {
        SetKeyState(vk, down);
        // Return and Escape presses are also posted as characters, in addition to the key state
        // change.
        if (down && (vk == VK_RETURN || vk == VK_ESCAPE)) PostMessage(WM_CHAR, vk);
    }
    // Each notch posts a separate positive wheel message of 120.
    for (int i = 0; i < change.wheelNotches; ++i) PostWheel(120);
}

void BeginInputFrame(uint32_t frame) {
    // Every event due up to this frame is applied, so events on skipped frames still fire, late,
    // in order.
    while (gScriptNext < gScript.size() && gScript[gScriptNext].frame <= frame) {
        const ScriptEvent& e = gScript[gScriptNext++];
        switch (e.kind) {
            case ScriptEvent::Key: SetKeyState(e.a, e.b != 0); break;
            case ScriptEvent::Move: SetCursorPos(e.a, e.b); break;
            case ScriptEvent::Wheel: PostWheel(e.a); break;
            case ScriptEvent::Close: PostMessage(WM_CLOSE); break;
        }
    }
}

// ---------------------------------------------------------------- window
bool GetDesktopMode(DisplayMode& mode) { return Back().GetDesktopMode(mode); }
bool EnumDisplayMode(int index, DisplayMode& mode) { return Back().EnumDisplayMode(index, mode); }
namespace {
// Window rectangles are summed (x + width) by the backends: positions and
// sizes are kept where no sum can overflow.
constexpr int kMaxCoord = 1 << 20, kMaxSide = 1 << 15;
// With coordinates within ±2^20 and sides up to 2^15, x + width stays far below the int range.
int ClampCoord(int v) { return std::clamp(v, -kMaxCoord, kMaxCoord); }
}  // namespace
bool CreateMainWindow(const std::string& caption, int x, int y, int w, int h) {
    return Back().CreateWindow(caption, ClampCoord(x), ClampCoord(y), std::clamp(w, 0, kMaxSide),
                               std::clamp(h, 0, kMaxSide));
}
bool HasMainWindow() { return gBackend && gBackend->HasWindow(); }
void ShowMainWindow(bool show) { Back().ShowWindow(show); }
void MinimizeMainWindow() { Back().MinimizeWindow(); }
bool IsMainWindowMinimized() { return Back().IsMinimized(); }
void DestroyMainWindow() {
    if (gBackend) gBackend->DestroyWindow();
}
Rect GetMainWindowRect() { return Back().GetWindowRect(); }
void MoveMainWindow(int x, int y) { Back().MoveWindow(ClampCoord(x), ClampCoord(y)); }
bool SetFullScreen(bool full) { return Back().SetFullScreen(full); }

namespace {
std::atomic<uint64_t> gPresentCount{0};
std::atomic<uint64_t> gPresentedPixels{0};
PresentSettings gPresentSettings;
}  // namespace
void Present(const uint32_t* pixels, int width, int height, const std::vector<Rect>& rects) {
    uint64_t area = 0;
    for (const Rect& r : rects)
        if (r.right > r.left && r.bottom > r.top) area += uint64_t(r.right - r.left) * uint64_t(r.bottom - r.top);
    // Empty or inverted rectangles add nothing to area, so a list made only of them skips the
    // backend and the counters.
    if (area == 0) return;  // nothing changed: the window keeps what it shows
    ++gPresentCount;
    gPresentedPixels += area;
    Back().Present(pixels, width, height, rects);
}
uint64_t PresentCount() { return gPresentCount.load(); }
uint64_t PresentedPixelCount() { return gPresentedPixels.load(); }
void SetPresentSettings(const PresentSettings& settings) { gPresentSettings = settings; }
const PresentSettings& GetPresentSettings() { return gPresentSettings; }
const char* PresentPathName() { return gBackend ? gBackend->PresentPathName() : "none"; }

void NoteFileWritten(const std::string& path) {
    if (gBackend) gBackend->OnFileWritten(path);
}
void NoteFileRemoved(const std::string& path) {
    if (gBackend) gBackend->OnFileRemoved(path);
}

CursorHandle LoadSystemCursor(int id) { return Back().LoadSystemCursor(id); }
CursorHandle CreateColorCursor(const uint32_t* pixels, int width, int height, int hotX, int hotY) {
    // Rejects a null picture, an empty size or a hot spot outside the image before the backend
    // sees it.
    if (!pixels || width < 1 || height < 1 || hotX < 0 || hotY < 0 || hotX >= width || hotY >= height) return 0;
    return Back().CreateColorCursor(pixels, width, height, hotX, hotY);
}
void ShowCursor(CursorHandle cursor) { Back().ShowCursor(cursor); }

std::vector<Rect> GetWorkAreas() {
    std::vector<Rect> areas;
    // Empty or inverted work areas from the backend are dropped.
    for (const Rect& r : Back().GetWorkAreas())
        if (r.right > r.left && r.bottom > r.top) areas.push_back(r);
    return areas;
}
bool GetMainWindowClientSize(int& width, int& height) { return Back().GetClientSize(width, height); }
void SetMainWindowClientSize(int width, int height) {
    Back().SetClientSize(std::clamp(width, 1, kMaxSide), std::clamp(height, 1, kMaxSide));
}
bool IsMainWindowMaximized() { return Back().IsMaximized(); }
void GetWindowedPictureSize(int& width, int& height) {
    int w = 0, h = 0;
    // No usable windowed size falls back to 800 × 600.
    if (!Back().GetWindowedSize(w, h) || w <= 0 || h <= 0) {
        width = 800;
        height = 600;
        return;
    }
    // The largest 4:3 size fitting the window: 1000 × 600 gives 800 × 600; 700 × 600 gives 700 ×
    // 525.
    width = std::min(w, int(int64_t(h) * 4 / 3));
    height = width * 3 / 4;
}
bool SetMainWindowIcon(const uint32_t* pixels, int width, int height) {
    if (!pixels || width < 1 || height < 1 || width > 1024 || height > 1024) return false;
    return Back().SetIcon(pixels, width, height);
}
void HoldScreenSaver(bool hold) {
    // exchange returns the old value, so the backend is called only when the held state actually
    // changes.
    if (gScreenSaverHeld.exchange(hold) == hold) return;
    Back().HoldScreenSaver(hold);
}
bool IsScreenSaverHeld() { return gScreenSaverHeld.load(); }

namespace {
std::atomic<bool> gNoMessageSystem {false};
}

void SimulateNoMessageSystem(bool on) { gNoMessageSystem = on; }

int MessageBox(const std::string& text, const std::string& caption, MbKind kind) {
    const std::string line = "[" + caption + "] " + text;
    // Error reports reach standard error as well as the box, so a run whose
    // boxes nobody sees still tells what went wrong.
    if (kind == MbKind::Error) PrintError(line);
    // Once the system asked the game to end, nothing waits for the player.
    if (QuitRequested()) return kind == MbKind::Question ? IDYES : IDOK;
    // Zero stands for a box that could not be shown, both when the system is simulated missing and
    // when the backend returns it.
    int answer = 0;
    if (!gNoMessageSystem) {
        // ModalWait is kept alive for exactly the time the backend box is open.
        ModalWait wait;
        answer = Back().MessageBox(text, caption, kind);
    }
    if (answer != 0) return answer;
    // The box could not be shown: its words go to standard error, and a
    // question nobody was asked is answered no.
    if (kind == MbKind::Question) PrintError(line + " (no message box: answered no)");
    return kind == MbKind::Question ? IDNO : IDOK;
}

void PrintError(const std::string& text) {
    std::fprintf(stderr, "%s\n", text.c_str());
}

// ---------------------------------------------------------------- process
std::string GetEnv(const char* name) {
    const char* v = std::getenv(name);
    return v ? std::string(v) : std::string();
}

std::string CurrentDirectory() {
    char buf[4096];
    // A failed getcwd, such as a path longer than the buffer, yields "./".
    if (!::getcwd(buf, sizeof buf)) return "./";
    std::string s(buf);
    if (s.empty() || s.back() != '/') s += '/';
    return s;
}

std::string InstallPath(const std::string& gameOption) {
    std::string path = gameOption;
    // Lookup order: the given option, then InstPath from settings.ini under XDG_CONFIG_HOME or
    // else HOME/.config.
    if (path.empty()) {
        std::string config = GetEnv("XDG_CONFIG_HOME");
        if (config.empty()) {
            std::string home = GetEnv("HOME");
            if (!home.empty()) config = home + "/.config";
        }
        if (!config.empty())
            path = GetProfileString("orvane", "InstPath", "", config + "/orvane/settings.ini");
    }
    if (path.empty()) return CurrentDirectory();
    if (path.back() != '/') path += '/';
    return path;
}

InstanceLock::~InstanceLock() { Release(); }

namespace {

// A folder that only this user can write: owned by us, no group or other
// write bit. Made (mode 0700) when missing.
bool PrivateFolder(const std::string& dir) {
    // Relative or empty paths are refused; mkdir's result is ignored because the stat checks below
    // decide.
    if (dir.empty() || dir[0] != '/') return false;
    ::mkdir(dir.c_str(), 0700);
    struct stat st {};
    return ::stat(dir.c_str(), &st) == 0 && S_ISDIR(st.st_mode) && st.st_uid == ::getuid() &&
           (st.st_mode & (S_IWGRP | S_IWOTH)) == 0;
}

// Folder of the single-instance locks; "" when there is none.
std::string InstanceLockFolder() {
    // The user's runtime folder, else the user's data folder: never a folder
    // other users may write, where they could take the name first.
    const std::string runtime = GetEnv("XDG_RUNTIME_DIR");
    // A runtime folder that exists but fails the ownership or permission checks is skipped in
    // favour of the data folder.
    if (PrivateFolder(runtime)) return runtime;
    std::string data = GetEnv("XDG_DATA_HOME");
    if (data.empty() || data[0] != '/') {
        const std::string home = GetEnv("HOME");
        if (home.empty() || home[0] != '/') return {};
        ::mkdir((home + "/.local").c_str(), 0700);
        data = home + "/.local/share";
        ::mkdir(data.c_str(), 0700);
    }
    const std::string dir = data + "/novel";
    return PrivateFolder(dir) ? dir : std::string();
}

}  // namespace

bool InstanceLock::Acquire(const std::string& name) {
    Release();
    const std::string dir = InstanceLockFolder();
    // A missing lock folder or an open failure lets the game run unlocked; only a lock held
    // elsewhere returns false.
    if (dir.empty()) return true;  // no lock possible: do not keep the game from starting
    const std::string path = dir + "/" + name + ".lock";
    // O_NOFOLLOW refuses a symbolic link at the lock name; O_CLOEXEC keeps the descriptor out of
    // child processes.
    int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0) return true;
    // A non-blocking exclusive flock fails at once when another open file description holds it.
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        ::close(fd);
        return false;
    }
    // The lock lives as long as this descriptor; Release closes it, which drops the flock.
    mFd = fd;
    return true;
}

void InstanceLock::Release() {
    if (mFd >= 0) ::close(mFd);
    mFd = -1;
}

Module::~Module() { Unload(); }

bool Module::Load(const std::string& path) {
    Unload();
    // RTLD_NOW resolves all symbols during load, so unresolved ones make Load fail instead of a
    // later call; RTLD_LOCAL keeps the library's symbols from binding later loads.
    mHandle = ::dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    return mHandle != nullptr;
}

void* Module::Symbol(const char* name) const {
    return mHandle ? ::dlsym(mHandle, name) : nullptr;
}

void Module::Unload() {
    if (mHandle) ::dlclose(mHandle);
    mHandle = nullptr;
}

LocalTime GetLocalTime() {
    LocalTime t;
    struct timeval tv {};
    ::gettimeofday(&tv, nullptr);
    struct tm tmv {};
    time_t secs = tv.tv_sec;
    ::localtime_r(&secs, &tmv);
    t.year = tmv.tm_year + 1900;
    t.month = tmv.tm_mon + 1;
    t.day = tmv.tm_mday;
    t.hour = tmv.tm_hour;
    t.minute = tmv.tm_min;
    t.second = tmv.tm_sec;
    // Microseconds to milliseconds: 123456 gives 123.
    t.milliseconds = int(tv.tv_usec / 1000);
    t.year = tmv.tm_year + 1900;
    return t;
}

LocalTime ToLocalTime(int64_t secondsUtc) {
    LocalTime t;
    struct tm tmv {};
    const time_t secs = time_t(secondsUtc);
    // A time localtime_r cannot convert returns the default LocalTime, 2000-01-01 00:00:00.
    if (!::localtime_r(&secs, &tmv)) return t;
    t.year = tmv.tm_year + 1900;
    t.month = tmv.tm_mon + 1;
    t.day = tmv.tm_mday;
    t.hour = tmv.tm_hour;
    t.minute = tmv.tm_min;
    t.second = tmv.tm_sec;
    return t;
}

}  // namespace plat
