/*
 * Turns the platform's key, button, cursor and wheel state into per-frame records, and loads 8-bit
 * region maps from the data archive for hit tests. Poll rebuilds `keys` from `prevKeys` and the
 * live state, then works out the triggers, the cursor, the one-frame wheel and the activity flags
 * that switch inputMode. The hit-map cache holds up to kMapSlots maps keyed by zero-padded name.
 * GetHitMapNo evicts every map but the one it used. Clear, SetActive and the dead time after
 * activation keep the records blank while the window is not taking input.
 */
#include "game/Input.h"

#include <cstring>
#include <new>
#include <utility>
#include <vector>

#include "platform/Platform.h"
#include "base/ByteIO.h"
#include "resource/FileJoin.h"
#include "base/Trace.h"

namespace {

// Times are wrapping millisecond counters: compare by signed difference.
bool Reached(uint32_t now, uint32_t when) { return int32_t(now - when) >= 0; }

}  // namespace

CInput::CInput() { Trace("CInput::CInput"); }

CInput::~CInput() {
    Trace("CInput::~CInput");
    Release();
}

bool CInput::Initialize(CFileJoin* dataArchive) {
    Trace("CInput::Initialize");
    Release();
    archive = dataArchive;
    active = true;
    // The dead time counts from here, so the polls in the first 500 ms after start are cleared.
    // The button swap setting is read only here.
    activeSince = plat::Now();
    swapButtons = plat::ButtonsSwapped();
    keys = {};
    prevKeys = {};
    wheel = {};
    pendingWheel = {};
    cursor = {};
    mouseActivity = false;
    keyActivity = false;
    inputMode = 0;
    return true;
}

void CInput::Release() {
    Trace("CInput::Release");
    for (auto& map : hitMaps) map.reset();
    for (auto& name : hitMapNames) name.fill(0);
}

void CInput::Clear() {
    Trace("CInput::Clear");
    // Every record goes back to up. A key still held when polling resumes therefore reads as a
    // fresh press.
    keys = {};
    wheel = {};
    pendingWheel = {};
}

void CInput::SetActive(bool on) {
    Trace("CInput::SetActive");
    Clear();
    active = on;
    if (on) activeSince = plat::Now();
}

void CInput::SwapButtonRecords() {
    Trace("CInput::SwapButtonRecords");
    std::swap(keys[plat::VK_LBUTTON], keys[plat::VK_RBUTTON]);
    std::swap(prevKeys[plat::VK_LBUTTON], prevKeys[plat::VK_RBUTTON]);
}

bool CInput::Poll() {
    Trace("CInput::Poll");
    const uint32_t now = plat::Now();
    // Inactive, or within kDeadTime of activation: the records are cleared each frame and false is
    // returned, since the mode cannot change.
    if (!active || !Reached(now, activeSince + kDeadTime)) {
        Clear();
        return false;
    }
    const CursorPoint lastCursor = cursor;
    prevKeys = keys;
    // The left and right records are swapped before and after the loop. While the system swaps the
    // buttons, the record stored under VK_LBUTTON is therefore updated from the platform's
    // VK_RBUTTON state, and the reverse.
    if (swapButtons) SwapButtonRecords();

    keyActivity = false;
    for (uint8_t vk : kPolledKeys) {
        KeyRecord& k = keys[vk];
        k.pressTrigger = false;
        k.releaseTrigger = false;
        if (plat::KeyState(vk)) {
            if (vk != plat::VK_LBUTTON && vk != plat::VK_RBUTTON) keyActivity = true;
            if (!k.down) {
                k.pressed = true;
                k.repeat = true;
                // The press frame itself is a repeat pulse, and the next pulse is due kFirstRepeat
                // later.
                k.nextRepeatTime = now + kFirstRepeat;
            } else {
                k.pressed = false;
                k.repeat = false;
            }
            k.down = true;
            // This also runs on the press frame, but nextRepeatTime is then still ahead. A press
            // at 1000 ms pulses at 1000, 1500, 1600, 1700 and so on. The exact frames depend on
            // when polls land.
            if (Reached(now, k.nextRepeatTime)) {
                k.repeat = true;
                k.nextRepeatTime = now + kNextRepeat;
            }
        } else {
            k.down = false;
            k.pressed = false;
            k.repeat = false;
            k.nextRepeatTime = 0;
        }
    }
    // Triggers are compared against prevKeys, which was copied from keys before this poll. For
    // these keys, pressTrigger therefore matches pressed, and releaseTrigger marks the first frame
    // up.
    for (uint8_t vk : kPolledKeys) {
        KeyRecord& k = keys[vk];
        k.pressTrigger = k.down && !prevKeys[vk].down;
        k.releaseTrigger = !k.down && prevKeys[vk].down;
    }
    if (swapButtons) SwapButtonRecords();

    int x = 0, y = 0;
    plat::CursorPos(x, y);
    cursor = {x, y};
    // Because the records are wiped rather than released, a button held while the cursor comes
    // back in reads as a new press on the next poll.
    if (x < 0 || x >= kWidth || y < 0 || y >= kHeight) {
        // Clicks outside the picture are not seen.
        keys[plat::VK_LBUTTON] = {};
        keys[plat::VK_RBUTTON] = {};
    }
    // A wheel message is seen for exactly one poll. When several arrive between polls, only the
    // last one counts.
    wheel = pendingWheel;
    pendingWheel = {};

    const KeyRecord& l = keys[plat::VK_LBUTTON];
    const KeyRecord& r = keys[plat::VK_RBUTTON];
    const KeyRecord& pl = prevKeys[plat::VK_LBUTTON];
    const KeyRecord& pr = prevKeys[plat::VK_RBUTTON];
    // A held button counts as mouse activity on every frame, as does any cursor move or wheel
    // turn.
    mouseActivity = cursor.x != lastCursor.x || cursor.y != lastCursor.y || wheel.delta != 0 ||
                    l.pressed != pl.pressed || r.pressed != pr.pressed || l.down != pl.down ||
                    r.down != pr.down || l.down || r.down;

    // Mode changes are one-way per poll: mouse activity switches keyboard mode to mouse, and a
    // non-button key switches mouse mode back. True only on such a switch.
    if (inputMode == 0 && mouseActivity) {
        inputMode = 1;
        return true;
    }
    if (inputMode == 1 && keyActivity) {
        inputMode = 0;
        return true;
    }
    return false;
}

void CInput::OnMouseWheel(int32_t wheelKeys, int16_t delta, int32_t x, int32_t y) {
    Trace("CInput::OnMouseWheel");
    // Stored until the next Poll moves it into `wheel`. A later message before that poll replaces
    // it.
    pendingWheel = {wheelKeys, delta, x, y};
}

void CInput::OnChar(uint32_t character) {
    Trace("CInput::OnChar");
    // Typed text is not used by any screen.
}

bool CInput::CheckKey(const KeyCheck& check) const {
    Trace("CInput::CheckKey");
    const KeyRecord& k = keys[check.key];
    switch (check.condition) {
        case KEY_PRESSED: return k.pressed;
        case KEY_DOWN: return k.down;
        case KEY_PRESS_TRIGGER: return k.pressTrigger;
        case KEY_RELEASE_TRIGGER: return k.releaseTrigger;
        case KEY_REPEAT: return k.repeat;
        default: return false;
    }
}

bool CInput::CheckKeyTbl(const KeyCheck* table) const {
    Trace("CInput::CheckKeyTbl");
    if (!table) return false;
    // The table ends at key code 0. An unknown condition never matches.
    for (const KeyCheck* c = table; c->key != 0; ++c)
        if (CheckKey(*c)) return true;
    return false;
}

bool CInput::MakeName(const char* fileName, std::array<char, kNameSize>& name) {
    Trace("CInput::MakeName");
    // The whole field is zero-filled, so FindMap's whole-array comparison matches exact names
    // only. Empty or 32-character and longer names are refused.
    name.fill(0);
    if (!fileName || !fileName[0]) return false;
    const size_t n = std::strlen(fileName);
    if (n >= size_t(kNameSize)) return false;  // does not fit the name field: refused
    std::memcpy(name.data(), fileName, n);
    return true;
}

int CInput::FindMap(const std::array<char, kNameSize>& name) const {
    Trace("CInput::FindMap");
    for (int i = 0; i < kMapSlots; ++i)
        if (hitMaps[size_t(i)] && hitMapNames[size_t(i)] == name) return i;
    return -1;
}

int CInput::GetLoadedMapCount() const {
    Trace("CInput::GetLoadedMapCount");
    int n = 0;
    for (const auto& map : hitMaps) n += map ? 1 : 0;
    return n;
}

bool CInput::ReadHitMap(const char* fileName) {
    Trace("CInput::ReadHitMap");
    std::array<char, kNameSize> name;
    if (!MakeName(fileName, name)) return false;
    // An already loaded map is reused without reading the archive.
    if (FindMap(name) >= 0) return true;
    if (!archive) return false;

    std::vector<uint8_t> file;
    if (!archive->ReadWhole(fileName, file)) return false;
    // 14-byte file header, 40-byte information header, 256 palette entries,
    // then 800 x 600 bytes. Anything shorter cannot hold the map.
    if (file.size() < kMinMapFile) return false;
    // Width and height are the signed 32-bit fields of the 40-byte information header, and the bit
    // count is at byte 28, all little-endian through byteio.
    const int32_t width = byteio::S32(&file[18]);
    const int32_t height = byteio::S32(&file[22]);
    const uint16_t bits = byteio::U16(&file[28]);
    // Only 8-bit maps of exactly 800 by 600 are accepted. A negative height means the rows are
    // stored top-down.
    if (bits != 8 || width != kWidth || (height != kHeight && height != -kHeight)) return false;

    int slot = -1;
    // Takes the first empty slot. With all kMapSlots occupied, the load fails.
    for (int i = 0; i < kMapSlots && slot < 0; ++i)
        if (!hitMaps[size_t(i)]) slot = i;
    if (slot < 0) return false;

    // An allocation failure makes the load fail instead of throwing.
    std::unique_ptr<uint8_t[]> map(new (std::nothrow) uint8_t[kMapBytes]);
    if (!map) return false;
    const uint8_t* pixels = file.data() + kPixelOffset;
    // Example: in a bottom-up file, file row j = 0 is copied to map row 599, and row 599 to map
    // row 0.
    if (height > 0) {
        // Bottom-up file: its first row is the bottom screen row.
        for (int j = 0; j < kHeight; ++j)
            std::memcpy(&map[size_t(kHeight - 1 - j) * kWidth], pixels + size_t(j) * kWidth, kWidth);
    } else {
        std::memcpy(map.get(), pixels, kMapBytes);
    }
    hitMaps[size_t(slot)] = std::move(map);
    hitMapNames[size_t(slot)] = name;
    return true;
}

int32_t CInput::GetHitMapNo(const char* fileName, int32_t x, int32_t y) {
    Trace("CInput::GetHitMapNo");
    // The point is checked before any load, so an out-of-picture query never reads a file.
    if (x < 0 || x >= kWidth || y < 0 || y >= kHeight) return -1;
    if (!ReadHitMap(fileName)) return -1;
    std::array<char, kNameSize> name;
    MakeName(fileName, name);
    const int slot = FindMap(name);
    if (slot < 0) return -1;
    // Only the map just used stays in memory.
    for (int i = 0; i < kMapSlots; ++i) {
        if (i == slot) continue;
        hitMaps[size_t(i)].reset();
        hitMapNames[size_t(i)].fill(0);
    }
    // Each map byte is one region number, so the result is 0 to 255. The map is indexed as row y
    // times 800 plus x.
    return hitMaps[size_t(slot)][size_t(y) * kWidth + size_t(x)];
}

int32_t CInput::GetHitMapNo(const char* fileName) {
    Trace("CInput::GetHitMapNo");
    // Uses the cursor of the latest poll, which may lie outside the picture and then yields -1.
    return GetHitMapNo(fileName, cursor.x, cursor.y);
}
