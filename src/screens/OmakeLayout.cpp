/*
 * Defines the extras screen's layout entries and their defaults through one table that binds each
 * entry id to a field. The constructor applies the table's defaults and then fills the music list
 * and the item picture names, which the table gives no default for. Read lays a file's entries
 * over those defaults through a fresh table and then brings the numbers into range. Mode m takes
 * the ids 10·(m+1) to 10·(m+1)+3 for its names and one block of 100 ids each for its regions,
 * positions, parts and navigation rows.
 */
#include "screens/OmakeLayout.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <functional>
#include <memory>
#include <string>

#include "format/SnrBuffer.h"
#include "format/SnrCommandList.h"
#include "base/Trace.h"

namespace {

constexpr int32_t kSection = 5;

// Copies at most 255 characters into a zero-filled Name, so every name stays terminated.
void SetName(OmakeLayout::Name& dest, const char* text) {
    dest.fill(0);
    std::strncpy(dest.data(), text, dest.size() - 1);
}

// The default control table of one mode: region, position and parts row.
void ModeDefaults(int m, std::array<int32_t, OmakeLayout::kCtrls>& region,
                  std::array<std::array<int32_t, 2>, OmakeLayout::kCtrls>& pos,
                  std::array<std::array<int32_t, 5>, OmakeLayout::kCtrls>& parts) {
    region.fill(0);
    for (auto& p : pos) p = {0, 0};
    for (auto& p : parts) p = {0, 0, 0, 0, 0};
    // Each control takes five consecutive part numbers: row(25) gives parts 25 to 29.
    auto row = [](int first) { return std::array<int32_t, 5> {first, first + 1, first + 2, first + 3, first + 4}; };
    region[0] = 4, pos[0] = {30, 540}, parts[0] = row(25);
    for (int k = 0; k < 4; ++k) region[size_t(1 + k)] = 5 + k, pos[size_t(1 + k)] = {300 + 50 * k, 75}, parts[size_t(1 + k)] = row(30 + 5 * k);
    region[5] = 3, pos[5] = {30, 490}, parts[5] = row(m == 0 ? 15 : 20);
    // Controls 6 to 8 take regions 0 to 2 at x 650, 690 and 740, with parts rows starting at 0, 5
    // and 10.
    for (int k = 0; k < 3; ++k) region[size_t(6 + k)] = k, pos[size_t(6 + k)] = {650 + (k == 0 ? 0 : k == 1 ? 40 : 90), 130}, parts[size_t(6 + k)] = row(5 * k);
    for (int k = 0; k < 7; ++k) region[size_t(16 + k)] = 25 + k, pos[size_t(16 + k)] = {30, 155 + 45 * k}, parts[size_t(16 + k)] = row(50 + 5 * k);
    auto item = [](int k) { return std::array<int32_t, 5> {2 + 3 * k, 3 + 3 * k, 4 + 3 * k, 0, 1}; };
    // The item grid, controls 36 to 51, has four columns: k = 5 lands at (360, 280) with region 14
    // and parts {17, 18, 19, 0, 1}.
    for (int k = 0; k < 16; ++k) {
        const size_t c = size_t(36 + k);
        region[c] = 9 + k;
        pos[c] = {220 + 140 * (k % 4), 180 + 100 * (k / 4)};
        parts[c] = item(k);
    }
    constexpr int32_t kMore[9][2] = {{500, 270}, {650, 270}, {200, 370}, {350, 370}, {500, 370},
                                     {350, 370}, {200, 470}, {350, 470}, {500, 470}};
    // Controls 52 to 60 get positions and parts but keep region 0 from the fill; controls never
    // set, such as 9 to 15, stay all zero.
    for (int k = 0; k < 9; ++k) {
        const size_t c = size_t(52 + k);
        pos[c] = {kMore[k][0], kMore[k][1]};
        parts[c] = item(16 + k);
    }
}

}  // namespace

CLayoutTable OmakeLayout::Table() {
    Trace("OmakeLayout::Table");
    CLayoutTable t(kSection);
    t.Text(0, musicTitle, "MUSIC_P", LayoutName::kPicture);
    // The music list: when the file names any piece, the list is the file's.
    auto fileList = std::make_shared<bool>(false);
    t.ScanText(1, 1, 1, LayoutName::kMusic, [this, fileList](int32_t, std::span<const int32_t> v, const char* name) {
        // Piece numbers outside 0 to 99 are ignored and do not clear the defaults.
        if (v[0] < 0 || v[0] >= kMusic) return;
        if (!*fileList) musicList.fill({});
        *fileList = true;
        SetName(musicList[size_t(v[0])], name);
    });
    static const char* kBack[kModes] = {"CG_B", "SCENE_B"};
    for (int m = 0; m < kModes; ++m) {
        Mode& md = mode[size_t(m)];
        const int32_t base = 10 * (m + 1);
        t.Text(base, md.back, kBack[m], LayoutName::kPicture);
        t.Text(base + 1, md.parts, "OMAKE_P", LayoutName::kPicture);
        t.Text(base + 2, md.hit, "OMAKE_C.BMP", LayoutName::kHitMap);
        t.ScanText(base + 3, base + 3, 2, LayoutName::kPicture,
                   [this, m](int32_t, std::span<const int32_t> v, const char* name) {
                       // The file's character and page numbers count from 1: values (1, 1) fill
                       // itemParts[m][0][0]; a character outside 1 to 20 or a page outside 1 to 10
                       // is ignored.
                       if (v[0] < 1 || v[0] > kChars || v[1] < 1 || v[1] > kPages) return;
                       SetName(itemParts[size_t(m)][size_t(v[0] - 1)][size_t(v[1] - 1)], name);
                   });
        std::array<int32_t, kCtrls> region;
        std::array<std::array<int32_t, 2>, kCtrls> pos;
        std::array<std::array<int32_t, 5>, kCtrls> parts;
        ModeDefaults(m, region, pos, parts);
        for (int c = 0; c < kCtrls; ++c) {
            const size_t i = size_t(c);
            t.Numbers(100 * (m + 1) + c, std::span(&md.region[i], 1), {region[i]});
            t.Coords(300 + 100 * m + c, md.pos[i], pos[i]);
            t.Numbers(500 + 100 * m + c, md.parts5[i], parts[i]);
        }
        // Navigation rows, ids 700 to 765 for mode 0 and 800 to 865 for mode 1: v[0] is the row
        // number and the other five are the jumps. Giving row 2 first makes three rows, with rows
        // 0 and 1 all -1 until the file gives them.
        t.Scan(700 + 100 * m, 700 + 100 * m + kCtrls - 1, 6, [this, m](int32_t id, std::span<const int32_t> v) {
            if (v[0] < 0 || v[0] >= 256) return;
            auto& rows = mode[size_t(m)].nav[size_t(id - 700 - 100 * m)];
            if (rows.size() <= size_t(v[0])) rows.resize(size_t(v[0]) + 1, NavRow {-1, -1, -1, -1, -1});
            rows[size_t(v[0])] = {v[1], v[2], v[3], v[4], v[5]};
        });
        t.Numbers(1100 + m, std::span(&md.itemsPerPage, 1), {16});
        t.Numbers(1200 + m, std::span(&md.charCount, 1), {7});
        t.Coords(1300 + m, md.titlePos, {500, 50});
    }
    t.Numbers(1000, std::span(&leaveFade, 1), {300});
    t.Numbers(1001, std::span(&viewFade, 1), {500});
    t.Numbers(1002, replayFade, {1000, 1000});
    t.Row(1400, {LayoutValue(viewScenario, "CGVIEW", LayoutName::kScenario), LayoutValue(&viewVars[0], 0), LayoutValue(&viewVars[1], 1),
                 LayoutValue(&viewVars[2], 2)});
    t.Numbers(1500, std::span(&allOpen, 1), {1});
    return t;
}

OmakeLayout::OmakeLayout() {
    Trace("OmakeLayout::OmakeLayout");
    // After the table defaults, pieces M01 to M08 fill the first eight music slots, and names such
    // as CGC01P01_P, or SCENEC03P05_P for mode 1, character 3, page 5, fill every item picture
    // slot.
    Table().SetDefaults();
    for (int i = 0; i < 8; ++i) {
        char name[8];
        std::snprintf(name, sizeof name, "M%02d", i + 1);
        SetName(musicList[size_t(i)], name);
    }
    for (int m = 0; m < kModes; ++m)
        for (int c = 0; c < kChars; ++c)
            for (int p = 0; p < kPages; ++p) {
                char name[32];
                std::snprintf(name, sizeof name, "%sC%02dP%02d_P", m == 0 ? "CG" : "SCENE", c + 1, p + 1);
                SetName(itemParts[size_t(m)][size_t(c)][size_t(p)], name);
            }
}

void OmakeLayout::Read(CSnrBuffer& f) {
    Trace("OmakeLayout::Read");
    Table().Read(f);
    for (Mode& md : mode) {
        // At least one item per page keeps the screen's page-count division defined, and at most
        // 20 characters keeps character numbers within itemParts.
        md.itemsPerPage = std::clamp(md.itemsPerPage, 1, kItemsMax);
        md.charCount = std::clamp(md.charCount, 0, kChars);
    }
    leaveFade = std::max(leaveFade, 0);
    viewFade = std::max(viewFade, 0);
    for (int32_t& t : replayFade) t = std::max(t, 0);
    // Variables outside the table are not written.
    for (int32_t& v : viewVars)
        if (v < 0 || v >= 2000) v = -1;
}

CLayoutFile<OmakeLayout>& OmakeLayoutFile() {
    Trace("OmakeLayoutFile");
    // A function-local static, built on the first call and returned to every later one.
    static CLayoutFile<OmakeLayout> file("OMAKE");
    return file;
}

const OmakeLayout& GetOmakeLayout() {
    Trace("GetOmakeLayout");
    return OmakeLayoutFile().Get();
}
