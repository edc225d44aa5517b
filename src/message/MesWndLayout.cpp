/*
 * Binds the message window's layout members to the ids of section 3 of "MESWND" with their
 * defaults, then reads the file over them. Table() builds the binding anew on each call. The
 * constructor uses it to set defaults, and Read uses it to parse and then clamps sizes.
 * GetMesWndLayout hands out the one layout held by the function-local static in MesWndLayoutFile.
 */
#include "message/MesWndLayout.h"

#include <algorithm>

#include "format/SnrBuffer.h"
#include "base/Trace.h"

namespace {

constexpr int32_t kSection = 3;

// Buttons 7 and 8 (the check boxes) have ten state parts, the others five.
constexpr int PartCount(int button) { return (button == 7 || button == 8) ? 10 : 5; }

}  // namespace

CLayoutTable MesWndLayout::Table() {
    Trace("MesWndLayout::Table");
    static constexpr int32_t kPos[kButtons][2] = {{180, 429}, {640, 441}, {666, 441}, {701, 451},
                                                  {749, 451}, {701, 472}, {701, 482}, {701, 493},
                                                  {701, 514}, {701, 535}, {701, 556}, {701, 577}};
    // Each button's parts are consecutive from this number. Button 7 gets 32..41 and button 8 gets
    // 42..51; buttons 5 and 6 both start at 27.
    static constexpr int32_t kFirstPart[kButtons] = {2, 7, 12, 17, 22, 27, 27, 32, 42, 52, 57, 62};
    CLayoutTable t(kSection);
    t.Text(0, partsName, "GAME_P.MGD", LayoutName::kPicture);
    t.Text(1, hitName, "GAME_C.BMP", LayoutName::kHitMap);
    t.Text(2, nameName, "NAME_P.MGD", LayoutName::kPicture);
    for (int i = 0; i < kButtons; ++i) {
        const size_t b = size_t(i);
        // Button i uses ids 10+i, 30+i and 50+i, so button 11 uses 21, 41 and 61.
        t.Numbers(10 + i, std::span(&region[b], 1), {i});
        t.Coords(30 + i, pos[b], {kPos[i][0], kPos[i][1]});
        std::array<int32_t, 10> parts0 {};
        for (int k = 0; k < PartCount(i); ++k) parts0[size_t(k)] = kFirstPart[i] + k;
        // Only the first PartCount(i) entries of each ten-wide row are bound; the rest stay 0.
        t.Numbers(50 + i, std::span(parts[b]).first(size_t(PartCount(i))), parts0);
    }
    // Navigation rows: every entry of ids 70..81 in the whole file sets the
    // row its first number names.
    t.Scan(70, 81, 6, [this](int32_t id, std::span<const int32_t> v) {
        // Entries carry six numbers: the row, then up, down, left, right and Tab. Rows outside
        // 0..kNavRows-1 are ignored.
        if (v[0] < 0 || v[0] >= kNavRows) return;
        const size_t c = size_t(id - 70);
        nav[c][size_t(v[0])] = {v[1], v[2], v[3], v[4], v[5]};
        // navRows keeps the highest row + 1. Giving rows 0 and 5 makes it 6, with rows 1..4 left
        // at -1.
        navRows[c] = std::max(navRows[c], v[0] + 1);
    });
    t.Numbers(90, std::span(&openTime, 1), {500});
    t.Numbers(91, std::span(&pageTime, 1), {1000});
    t.Numbers(92, autoTime, {100, 2000, 8000});
    t.Numbers(93, std::span(&saveTime, 1), {300});
    t.Numbers(94, std::span(&loadTime, 1), {300});
    t.Numbers(95, std::span(&systemTime, 1), {300});
    t.Numbers(96, std::span(&confirmTime, 1), {300});
    t.Numbers(97, titleTime, {1000, 1000, 300});
    t.Numbers(98, exitTime, {1000, 300});
    t.Coords(110, area, {8, 8, 645, 116});
    t.Coords(111, std::span(&lineSpacing, 1), {4});
    t.Coords(112, std::span(&charSpacing, 1), {1});
    t.Coords(113, std::span(&fontSize, 1), {24});
    t.Coords(114, wndPos, {15, 469});
    t.Coords(115, std::span(&slide, 1), {200});
    t.Coords(116, namePos, {15, 427});
    t.Row(117, {LayoutValue(&waitIcon[0], 67), LayoutValue::Coord(&waitIcon[1], 663),
                LayoutValue::Coord(&waitIcon[2], 563)});
    return t;
}

MesWndLayout::MesWndLayout() {
    Trace("MesWndLayout::MesWndLayout");
    Table().SetDefaults();
    // The fill runs after SetDefaults, so rows the file never names read as -1.
    for (auto& rows : nav)
        for (auto& row : rows) row.fill(-1);
}

void MesWndLayout::Read(CSnrBuffer& f) {
    Trace("MesWndLayout::Read");
    Table().Read(f);
    // Sizes the window depends on must stay usable.
    if (fontSize < 1) fontSize = 1;
    if (fontSize > 256) fontSize = 256;
    // Right and bottom are raised to at least left and top, then every edge is clamped to 0..799.
    // For example, {900, 8, 50, 116} becomes {900, 8, 900, 116} and then {799, 8, 799, 116}.
    if (area[2] < area[0]) area[2] = area[0];
    if (area[3] < area[1]) area[3] = area[1];
    for (int k = 0; k < 4; ++k) area[size_t(k)] = std::clamp(area[size_t(k)], 0, 799);
    // Only these two times are floored at 0; the other times are taken as read.
    if (openTime < 0) openTime = 0;
    if (pageTime < 0) pageTime = 0;
}

CLayoutFile<MesWndLayout>& MesWndLayoutFile() {
    Trace("MesWndLayoutFile");
    static CLayoutFile<MesWndLayout> file("MESWND");
    return file;
}

const MesWndLayout& GetMesWndLayout() {
    Trace("GetMesWndLayout");
    return MesWndLayoutFile().Get();
}
