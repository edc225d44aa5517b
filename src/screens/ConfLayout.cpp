/*
 * Ties each ConfLayout field to its entry id and default inside one CLayoutTable that Table builds
 * on every call. The constructor uses it to set defaults and Read uses it to take file values, so
 * both describe the fields in one place. The table's navigation handler captures this, so a table
 * must not outlive its layout.
 */
#include "screens/ConfLayout.h"

#include <algorithm>

#include "base/Trace.h"
#include "format/SnrBuffer.h"

namespace {

constexpr int32_t kSection = 1;

}  // namespace

ConfLayout::ConfLayout() {
    Trace("ConfLayout::ConfLayout");
    Table().SetDefaults();
    // The navigation rows have no table default. Every jump starts at -1, so rows the file omits
    // lead nowhere.
    for (auto& rows : nav)
        for (auto& row : rows) row.fill(-1);
}

void ConfLayout::Read(CSnrBuffer& file) {
    Trace("ConfLayout::Read");
    Table().Read(file);
}

CLayoutTable ConfLayout::Table() {
    Trace("ConfLayout::Table");
    static constexpr const char* kQuestion[kQuestions] = {"CONF01_B", "CONF02_B", "CONF03_B", "CONF04_B", "CONF05_B"};
    CLayoutTable t(kSection);
    for (int i = 0; i < kQuestions; ++i) t.Text(i, question[size_t(i)], kQuestion[i], LayoutName::kPicture);
    t.Text(5, partsName, "CONF_P", LayoutName::kPicture);
    t.Text(6, hitName, "CONF_C.BMP", LayoutName::kHitMap);
    t.Numbers(10, std::span(&region[0], 1), {0});
    t.Numbers(11, std::span(&region[1], 1), {1});
    t.Coords(20, pos[0], {240, 280});
    t.Coords(21, pos[1], {420, 280});
    t.Numbers(30, parts[0], {1, 2, 3, 4, 5});
    t.Numbers(31, parts[1], {6, 7, 8, 9, 10});
    // Each navigation entry holds six numbers: the row index, then up, down, left, right and Tab.
    // An index outside 0..255 is dropped. For example, entry 41 with row 3 fills nav[1][3] and
    // raises navRows[1] to at least 4, while rows it skipped keep -1.
    t.Scan(40, 41, 6, [this](int32_t id, std::span<const int32_t> v) {
        if (v[0] < 0 || v[0] >= kNavRows) return;
        const size_t b = size_t(id - 40);
        nav[b][size_t(v[0])] = {v[1], v[2], v[3], v[4], v[5]};
        navRows[b] = std::max(navRows[b], v[0] + 1);
    });
    return t;
}

CLayoutFile<ConfLayout>& ConfLayoutFile() {
    Trace("ConfLayoutFile");
    // This is a static local, built on the first call and shared by every later caller.
    static CLayoutFile<ConfLayout> file("CONF");
    return file;
}

const ConfLayout& GetConfLayout() {
    Trace("GetConfLayout");
    return ConfLayoutFile().Get();
}
