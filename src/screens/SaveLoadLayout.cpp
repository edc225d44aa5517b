/*
 * Binds each id of layout section 4 to a field of SaveLoadLayout, together with its default, in
 * one CLayoutTable. The constructor applies the defaults through that table. Read lays the file's
 * entries over them and then clamps the counts and the font heights. A function-local static
 * layout file holds the run's single copy.
 */
#include "screens/SaveLoadLayout.h"

#include <algorithm>

#include "base/Trace.h"
#include "format/SnrBuffer.h"

namespace {

constexpr int32_t kSection = 4;

}  // namespace

CLayoutTable SaveLoadLayout::Table() {
    Trace("SaveLoadLayout::Table");
    // The places of the five page buttons, controls 1 to 5.
    static constexpr int32_t kPagePos[kMaxPages][2] = {{313, 54}, {348, 54}, {383, 54}, {416, 54}, {449, 54}};
    static constexpr int32_t kText[kStates][4] = {
        {255, 0, 0, 0}, {255, 255, 0, 0}, {255, 255, 255, 255}, {128, 0, 0, 0}, {128, 255, 0, 0}};
    static constexpr int32_t kThumb[kStates][4] = {
        {255, 128, 128, 128}, {255, 255, 128, 128}, {255, 255, 255, 255}, {128, 128, 128, 128}, {128, 128, 0, 0}};
    static constexpr int32_t kShadow[kStates][4] = {
        {255, 0, 0, 0}, {255, 0, 0, 0}, {255, 0, 0, 0}, {128, 0, 0, 0}, {128, 0, 0, 0}};
    static constexpr const char* kGothic = "ＭＳ ゴシック";

    CLayoutTable t(kSection);
    t.Text(0, saveImage, "SL_B.MGD", LayoutName::kPicture);
    t.Text(1, loadImage, "SL_B.MGD", LayoutName::kPicture);
    t.Text(2, partsName, "SL_P", LayoutName::kPicture);
    t.Text(3, hitName, "SL_C.BMP", LayoutName::kHitMap);
    for (int c = 0; c < kControls; ++c) {
        const size_t i = size_t(c);
        t.Numbers(10 + c, std::span(&region[i], 1), {c});
        int32_t x, y;
        // Control 0 is the return button, 1 to 5 are the page buttons, and the rest are slots.
        // Slots fill two columns of ten. For example, c = 17 gives k = 11, so x = 414 and y = 99 +
        // 46 = 145.
        if (c == 0) {
            x = 319, y = 5;
        } else if (c <= kMaxPages) {
            x = kPagePos[c - 1][0], y = kPagePos[c - 1][1];
        } else {
            const int k = c - 1 - kMaxPages;
            x = k < 10 ? 18 : 414;
            y = 99 + 46 * (k % 10);
        }
        t.Coords(50 + c, pos[i], {x, y});
        // Each page button gets its own five parts, so c = 2 gives 20 to 24. Every slot shares 40
        // to 44.
        const int32_t first = c <= kMaxPages ? 10 + 5 * c : 40;
        t.Numbers(100 + c, parts[i], {first, first + 1, first + 2, first + 3, first + 4});
    }
    // Ids 150 to 175 carry six numbers per row: the row index, then up, down, left, right and Tab.
    // Rows outside 0 to 255 are dropped. navRows becomes one past the highest row seen, so a
    // skipped row keeps the -1 set by the constructor.
    t.Scan(150, 150 + kControls - 1, 6, [this](int32_t id, std::span<const int32_t> v) {
        if (v[0] < 0 || v[0] >= kNavRows) return;
        const size_t c = size_t(id - 150);
        nav[c][size_t(v[0])] = {v[1], v[2], v[3], v[4], v[5]};
        navRows[c] = std::max(navRows[c], v[0] + 1);
    });
    t.Numbers(200, std::span(&returnTime, 1), {300});
    t.Numbers(201, std::span(&noTime, 1), {300});
    t.Numbers(202, std::span(&savedTime, 1), {300});
    t.Numbers(203, loadTime, {1000, 1000});
    t.Numbers(210, pages, {5, 14});
    for (int s = 0; s < kStates; ++s) {
        const size_t k = size_t(s);
        t.Numbers(220 + s, textColor[k], {kText[s][0], kText[s][1], kText[s][2], kText[s][3]});
        t.Numbers(225 + s, thumbColor[k], {kThumb[s][0], kThumb[s][1], kThumb[s][2], kThumb[s][3]});
        t.Numbers(230 + s, shadowColor[k], {kShadow[s][0], kShadow[s][1], kShadow[s][2], kShadow[s][3]});
    }
    // Binds one caption's place, shadow offset, face, height and weight as a single row of seven
    // values.
    auto caption = [&t](int32_t id, Caption& c, std::array<int32_t, 4> place, int32_t height, int32_t weight) {
        t.Row(id, {LayoutValue::Coord(&c.x, place[0]), LayoutValue::Coord(&c.y, place[1]),
                   LayoutValue::Coord(&c.shadowX, place[2]), LayoutValue::Coord(&c.shadowY, place[3]), LayoutValue(c.face, kGothic), LayoutValue(&c.height, height),
                   LayoutValue(&c.weight, weight)});
    };
    caption(240, number, {5, 12, 1, 1}, 20, 20);
    caption(241, subTitle, {60, 12, 1, 1}, 20, 20);
    t.Coords(242, thumb, {300, 2, 80, 60});
    caption(243, date, {0, 0, 1, 1}, 14, 500);
    return t;
}

SaveLoadLayout::SaveLoadLayout() {
    Trace("SaveLoadLayout::SaveLoadLayout");
    // The table gives nav no default, so it is filled with -1 after the defaults are applied.
    Table().SetDefaults();
    for (auto& rows : nav)
        for (auto& row : rows) row.fill(-1);
}

void SaveLoadLayout::Read(CSnrBuffer& file) {
    Trace("SaveLoadLayout::Read");
    Table().Read(file);
    // The screen has room for five pages of twenty slots; a page needs a slot.
    pages[0] = std::clamp(pages[0], 1, kMaxPages);
    pages[1] = std::clamp(pages[1], 1, kMaxSlots);
    for (Caption* c : {&number, &subTitle, &date}) c->height = std::clamp(c->height, 1, 256);
}

CLayoutFile<SaveLoadLayout>& SaveLoadLayoutFile() {
    Trace("SaveLoadLayoutFile");
    // Constructed on the first call and kept for the rest of the run.
    static CLayoutFile<SaveLoadLayout> file("SAVELOAD");
    return file;
}

const SaveLoadLayout& GetSaveLoadLayout() {
    Trace("GetSaveLoadLayout");
    return SaveLoadLayoutFile().Get();
}
