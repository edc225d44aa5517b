#include "screens/TitleLayout.h"

#include <algorithm>
#include <memory>

#include "base/Trace.h"
#include "format/SnrBuffer.h"

namespace {

TitleLayout& Layout() {
    static TitleLayout layout;
    return layout;
}
bool gLayoutRead = false;
bool gLayoutFound = false;

constexpr int32_t kSection = 0;

}  // namespace

CLayoutTable TitleLayout::Table() {
    Trace("TitleLayout::Table");
    CLayoutTable t(kSection);
    t.Row(0, {LayoutValue(pictures[0], "TITLE01"), LayoutValue(pictures[1], ""), LayoutValue(pictures[2], "TITLE02"),
              LayoutValue(pictures[3], ""), LayoutValue(pictures[4], "TITLE"), LayoutValue(pictures[5], "")});
    t.Text(1, partsName, "TITLE_P");
    t.Text(2, hitName, "TITLE_C.BMP");
    t.Text(3, musicName, "M01");
    t.Text(4, movieName, "OP.MPG");
    for (int i = 0; i < kButtons; ++i) {
        const size_t b = size_t(i);
        t.Numbers(10 + i, std::span(&region[b], 1), {i});
        t.Numbers(20 + i, pos[b], {621, 373 + 45 * i});
        t.Numbers(30 + i, parts[b], {5 * i + 1, 5 * i + 2, 5 * i + 3, 5 * i + 4, 5 * i + 5});
    }
    // Navigation rows: every entry of ids 40..44 in the whole file sets the
    // row its first number names.
    t.Scan(40, 44, 6, [this](int32_t id, std::span<const int32_t> v) {
        if (v[0] < 0 || v[0] >= kNavRows) return;
        const size_t b = size_t(id - 40);
        nav[b][size_t(v[0])] = {v[1], v[2], v[3], v[4], v[5]};
        navRows[b] = std::max(navRows[b], v[0] + 1);
    });
    t.Numbers(50, logo, {14, 9, 100, 100, 1000});
    t.Numbers(60, opening, {1000, 1000});
    t.Numbers(61, startTime, {1000, 1000});
    t.Numbers(62, std::span(&loadTime, 1), {300});
    t.Numbers(63, std::span(&omakeTime, 1), {1500});
    t.Numbers(64, std::span(&optionTime, 1), {300});
    t.Numbers(65, endTime, {300, 1000, 300});
    t.Numbers(66, std::span(&idleTime, 1), {125000});
    return t;
}

TitleLayout::TitleLayout() {
    Trace("TitleLayout::TitleLayout");
    Table().SetDefaults();
    for (auto& rows : nav)
        for (auto& row : rows) row.fill(-1);
}

void TitleLayout::Read(CSnrBuffer& f) {
    Trace("TitleLayout::Read");
    Table().Read(f);
    // A zoom of no time is the static logo; negative times act as none.
    logo[4] = std::max(logo[4], 0);
}

const TitleLayout& GetTitleLayout() {
    Trace("GetTitleLayout");
    return Layout();
}

void TitleSetupStatic(bool force) {
    Trace("TitleSetupStatic");
    if (gLayoutRead && !force) return;
    gLayoutRead = true;
    Layout() = TitleLayout();
    auto file = std::make_unique<CSnrBuffer>();
    file->Initialize();
    gLayoutFound = file->Read("TITLE");
    if (gLayoutFound) Layout().Read(*file);
}

bool TitleLayoutFound() {
    Trace("TitleLayoutFound");
    return gLayoutFound;
}
