/*
 * Describes the title layout once, in Table, as rows of section 0 bound to TitleLayout's fields
 * with their defaults. The constructor applies those defaults, and Read fills the fields from a
 * file through a fresh copy of the same table. EntryFade then chooses an entry's fade, and one
 * function-local CLayoutFile holds the layout for the run.
 */
#include "screens/TitleLayout.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <string_view>

#include "base/Trace.h"
#include "format/SnrBuffer.h"

namespace {

constexpr int32_t kSection = 0;

}  // namespace

CLayoutTable TitleLayout::Table() {
    Trace("TitleLayout::Table");
    CLayoutTable t(kSection);
    constexpr LayoutName kPic = LayoutName::kPicture;
    t.Row(0, {LayoutValue(pictures[0], "TITLE01", kPic), LayoutValue(pictures[1], "", kPic),
              LayoutValue(pictures[2], "TITLE02", kPic), LayoutValue(pictures[3], "", kPic),
              LayoutValue(pictures[4], "TITLE", kPic), LayoutValue(pictures[5], "", kPic)});
    t.Text(1, partsName, "TITLE_P", kPic);
    t.Text(2, hitName, "TITLE_C.BMP", LayoutName::kHitMap);
    t.Text(3, musicName, "M01", LayoutName::kMusic);
    t.Text(4, movieName, "OP.MPG", LayoutName::kMovie);
    // The menu entries: when the file lists any, the menu is the file's.
    auto fileMenu = std::make_shared<bool>(false);
    // Each id-5 entry gives the entry index, the fade and the name. The first accepted entry wipes
    // the default menu. fileMenu is shared by the lambda's copies and is new for each Table()
    // call, so every Read starts over. menuCount ends at the highest index plus one: entries 0 and
    // 3 make it 4 and leave entries 1 and 2 with empty names.
    t.ScanText(5, 5, 2, LayoutName::kText, [this, fileMenu](int32_t, std::span<const int32_t> v, const char* name) {
        if (v[0] < 0 || v[0] >= kButtons) return;
        if (!*fileMenu) {
            menu.fill({});
            menuCount = 0;
        }
        *fileMenu = true;
        Entry& e = menu[size_t(v[0])];
        e.name.fill(0);
        // Zeroing the name first and copying at most size-1 bytes keeps it terminated.
        std::strncpy(e.name.data(), name, e.name.size() - 1);
        e.fade = v[1];
        menuCount = std::max(menuCount, v[0] + 1);
    });
    // The defaults for button i are region i, position (621, 373+45i) and parts 5i+1..5i+5. For
    // example, button 2 sits at (621, 463), and button 0 uses parts 1..5 while part 0 stays the
    // logo.
    for (int i = 0; i < kButtons; ++i) {
        const size_t b = size_t(i);
        t.Numbers(RegionId(i), std::span(&region[b], 1), {i});
        t.Coords(PosId(i), pos[b], {621, 373 + 45 * i});
        t.Numbers(PartsId(i), parts[b], {5 * i + 1, 5 * i + 2, 5 * i + 3, 5 * i + 4, 5 * i + 5});
    }
    // Navigation rows: every entry of an entry's navigation id in the whole
    // file sets the row its first number names.
    auto navStore = [this](int32_t first) {
        return [this, first](int32_t id, std::span<const int32_t> v) {
            if (v[0] < 0 || v[0] >= kNavRows) return;
            // Id 43 with first 40 gives button 3; id 170 with first NavId(5)=165 gives 5+5=10.
            const size_t b = size_t(id - first) + (first == 40 ? 0 : size_t(kClassicButtons));
            // v[0] names the row, and v[1..5] are up, down, left, right and Tab.
            nav[b][size_t(v[0])] = {v[1], v[2], v[3], v[4], v[5]};
            // navRows grows to the highest row seen plus one.
            navRows[b] = std::max(navRows[b], v[0] + 1);
        };
    };
    t.Scan(40, 40 + kClassicButtons - 1, 6, navStore(40));
    t.Scan(NavId(kClassicButtons), NavId(kButtons - 1), 6, navStore(NavId(kClassicButtons)));
    // The logo defaults to (14, 9), starting 100 wider and 100 taller, with a 1000 ms zoom.
    t.Row(50, {LayoutValue::Coord(&logo[0], 14), LayoutValue::Coord(&logo[1], 9), LayoutValue::Coord(&logo[2], 100),
               LayoutValue::Coord(&logo[3], 100), LayoutValue(&logo[4], 1000)});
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
    // The table gives nav no default, so it is set to -1 everywhere after the table's defaults are
    // applied.
    Table().SetDefaults();
    for (auto& rows : nav)
        for (auto& row : rows) row.fill(-1);
    static constexpr const char* kClassic[kClassicButtons] = {"START", "LOAD", "OPTION", "OMAKE", "END"};
    // menu starts zeroed, so copying at most 255 characters leaves the 256th byte as the
    // terminator.
    for (int i = 0; i < kClassicButtons; ++i) std::strncpy(menu[size_t(i)].name.data(), kClassic[i], 255);
    menuCount = kClassicButtons;
}

int32_t TitleLayout::EntryFade(int b, int32_t screenFade) const {
    Trace("TitleLayout::EntryFade");
    const Entry& e = menu[size_t(b)];
    // A fade given in the file wins. A -1 falls back by name: a listed "LOAD" uses loadTime (300
    // by default), and other names take screenFade.
    if (e.fade >= 0) return e.fade;
    const std::string_view name(e.name.data());
    if (name == "LOAD") return loadTime;
    if (name == "OMAKE") return omakeTime;
    if (name == "OPTION") return optionTime;
    return screenFade;
}

void TitleLayout::Read(CSnrBuffer& f) {
    Trace("TitleLayout::Read");
    // The table is fresh here, so the first menu entry in this file replaces the default menu.
    Table().Read(f);
    // A zoom of no time is the static logo; negative times act as none.
    logo[4] = std::max(logo[4], 0);
}

CLayoutFile<TitleLayout>& TitleLayoutFile() {
    Trace("TitleLayoutFile");
    // It is built on the first call and kept for the run.
    static CLayoutFile<TitleLayout> file("TITLE");
    return file;
}

const TitleLayout& GetTitleLayout() {
    Trace("GetTitleLayout");
    return TitleLayoutFile().Get();
}
