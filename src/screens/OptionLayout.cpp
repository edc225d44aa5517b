/*
 * Builds the option screen's layout table for section 2. The table binds each entry id to a member
 * of OptionLayout together with its default, so the same table both fills in the defaults at
 * construction and reads a file over them. The constructor applies the defaults and then offers
 * every character's voice switch. Read lets the file overwrite entries and then clamps the values
 * the screen sizes images with or divides by. OptionLayoutFile holds one static layout file for
 * the run and, through its callback, tells the save data how many characters' settings to keep.
 */
#include "screens/OptionLayout.h"

#include <algorithm>

#include "format/SnrBuffer.h"
#include "base/Trace.h"
#include "save/SaveData.h"
#include "shell/MainWindow.h"

namespace {

// Section number of the layout file that every entry below belongs to; passed to CLayoutTable.
constexpr int32_t kSection = 2;

// The default table of the 38 controls: position and parts row.
struct CtrlDefault {
    int32_t x, y;
    std::array<int32_t, 10> parts;
    int count;  // numbers in the parts row: 5 for buttons, 10 otherwise
};
// Parts row for a five-part button: five consecutive part numbers from `first`, padded with zeros,
// e.g. Row5(6) gives 6, 7, 8, 9, 10, 0, 0, 0, 0, 0.
constexpr std::array<int32_t, 10> Row5(int first) {
    return {first, first + 1, first + 2, first + 3, first + 4, 0, 0, 0, 0, 0};
}
// Parts row shared by every scroll bar default: the ten part numbers 46 to 55.
constexpr std::array<int32_t, 10> kBar = {46, 47, 48, 49, 50, 51, 52, 53, 54, 55};
// Indexed by control id: entries 0..19 are page 0 and entries 20..37 are page 1. Table takes only
// `count` numbers from each parts row.
constexpr CtrlDefault kCtrl[OptionLayout::kCtrls] = {
    {54, 182, Row5(1), 5},    {205, 182, Row5(6), 5},   {54, 305, Row5(11), 5},   {205, 305, Row5(16), 5},
    {54, 431, kBar, 10},      {54, 528, kBar, 10},      {535, 145, Row5(31), 5},  {609, 145, Row5(36), 5},
    {468, 187, kBar, 10},     {535, 268, Row5(31), 5},  {609, 268, Row5(36), 5},  {683, 268, Row5(41), 5},
    {468, 308, kBar, 10},     {535, 391, Row5(31), 5},  {609, 391, Row5(36), 5},  {683, 391, Row5(41), 5},
    {468, 431, kBar, 10},     {525, 530, Row5(21), 5},  {665, 530, Row5(26), 5},  {385, 530, Row5(55), 5},
    {165, 55, Row5(60), 5},   {375, 55, Row5(65), 5},   {105, 140, Row5(70), 5},  {265, 140, Row5(75), 5},
    {425, 140, Row5(80), 5},  {585, 140, Row5(85), 5},  {375, 225, Row5(95), 5},  {165, 225, Row5(90), 5},
    {65, 310, Row5(100), 5},  {250, 310, Row5(105), 5}, {215, 360, kBar, 10},     {215, 395, kBar, 10},
    {215, 430, kBar, 10},
    {485, 310, {30, 31, 32, 33, 34, 30, 30, 30, 30, 30}, 10},
    {615, 310, {35, 36, 37, 38, 39, 35, 35, 35, 35, 35}, 10},
    {525, 530, Row5(20), 5},  {665, 530, Row5(25), 5},  {385, 530, Row5(55), 5},
};
// Hit-map regions of controls 20..37 (0..19 use their own id).
constexpr int32_t kPage1Region[18] = {0, 1, 2, 3, 4, 5, 7, 6, 8, 9, 12, 13, 14, 10, 11, 15, 16, 17};
// Control ids that are scroll bars, in the order of `scroll`, so scroll entry 170 + k belongs to
// control kScrollIds[k]; e.g. control 12 is index 3 and entry 173.
constexpr int kScrollIds[OptionLayout::kScrollBars] = {4, 5, 8, 12, 16, 30, 31, 32};
// "えっち。ばか。いやん。" in Shift-JIS.
constexpr char kSampleText[] =
    "\x82\xa6\x82\xc1\x82\xbf\x81\x42\x82\xce\x82\xa9\x81\x42\x82\xa2\x82\xe2\x82\xf1\x81\x42";

}  // namespace

// Linear search whose distance from the start is the index, e.g. id 30 gives 5; an id not in the
// list gives -1.
int OptionLayout::ScrollIndex(int id) {
    Trace("OptionLayout::ScrollIndex");
    const auto* it = std::find(std::begin(kScrollIds), std::end(kScrollIds), id);
    return it == std::end(kScrollIds) ? -1 : int(it - std::begin(kScrollIds));
}

CLayoutTable OptionLayout::Table() {
    // The two Scan callbacks capture `this`, so the returned table is only usable while this
    // object lives.
    Trace("OptionLayout::Table");
    CLayoutTable t(kSection);
    t.Text(0, page0Name, "OPTION_B", LayoutName::kPicture);
    t.Text(1, parts0Name, "OPTION_P", LayoutName::kPicture);
    t.Text(2, hit0Name, "OPTION_C.BMP", LayoutName::kHitMap);
    t.Text(3, testSEName, "TEST.OGG", LayoutName::kSound);
    t.Text(4, testVoiceName, "TEST.OGG", LayoutName::kVoice);
    t.Text(5, page1Name, "OPTION2", LayoutName::kPicture);
    t.Text(6, parts1Name, "OPTION_P", LayoutName::kPicture);
    t.Text(7, hit1Name, "OPTION2_C.BMP", LayoutName::kHitMap);
    t.Text(8, charName, "NAME.MGD", LayoutName::kPicture);
    // Three entries per control: region at 10 + i, position at 50 + i, parts at 90 + i. Page-1
    // controls take their region from kPage1Region, e.g. control 26 gets kPage1Region[6] = 7.
    for (int i = 0; i < kCtrls; ++i) {
        const size_t c = size_t(i);
        t.Numbers(10 + i, std::span(&region[c], 1), {i < kPage0Ctrls ? i : kPage1Region[i - kPage0Ctrls]});
        t.Coords(50 + i, pos[c], {kCtrl[i].x, kCtrl[i].y});
        // Only the first `count` numbers are bound, so a button's entry reads five numbers and the
        // other five slots of its row stay at the member's zero.
        t.Numbers(90 + i, std::span(parts[c]).first(size_t(kCtrl[i].count)),
                  std::span(kCtrl[i].parts).first(size_t(kCtrl[i].count)));
    }
    // Navigation of the page-0 controls: every entry of ids 130..149 sets
    // the row its first number names.
    t.Scan(130, 149, 6, [this](int32_t id, std::span<const int32_t> v) {
        // Row numbers outside 0..255 are dropped, which also bounds how far a row vector can grow.
        if (v[0] < 0 || v[0] >= 256) return;
        auto& rows = nav[size_t(id - 130)];
        // Rows between the old end and the new one get -1 in every direction; e.g. a first entry
        // for row 2 leaves rows 0 and 1 leading nowhere.
        if (rows.size() <= size_t(v[0])) rows.resize(size_t(v[0]) + 1, NavRow {-1, -1, -1, -1, -1});
        rows[size_t(v[0])] = {v[1], v[2], v[3], v[4], v[5]};
    });
    // Each scroll bar defaults to direction 0, a start margin of 4 and an end margin of 3.
    for (int k = 0; k < kScrollBars; ++k) t.Coords(170 + k, scroll[size_t(k)], {0, 4, 3});
    t.Numbers(210, std::span(&cancelFade, 1), {500});
    t.Numbers(211, std::span(&charCount, 1), {10});
    t.Coords(212, sampleArea, {252, 480, 384, 24});
    t.Text(213, sampleText, kSampleText);
    t.Numbers(214, std::span(&sampleFont, 1), {16});
    t.Coords(215, sampleShadow, {2, 2});
    t.Coords(216, namePos, {60, 320});
    // Voice switches offered per character; numbers outside the table touch nothing.
    t.Scan(217, 217, 2, [this](int32_t, std::span<const int32_t> v) {
        // A nonzero second number offers the switch and zero withholds it; e.g. the entry 3, 0
        // takes character 3's switch away.
        if (v[0] >= 0 && v[0] < int32_t(voiceSwitch.size())) voiceSwitch[size_t(v[0])] = v[1] != 0 ? 1 : 0;
    });
    return t;
}

OptionLayout::OptionLayout() {
    Trace("OptionLayout::OptionLayout");
    // Defaults come from the table itself. Then every character's voice switch starts offered, and
    // only 217 entries given to Read can take one away.
    Table().SetDefaults();
    voiceSwitch.fill(1);
}

void OptionLayout::Read(CSnrBuffer& f) {
    Trace("OptionLayout::Read");
    Table().Read(f);
    // Values the screen sizes or divides by must stay usable.
    charCount = std::clamp(charCount, 1, 256);
    sampleArea[2] = std::clamp(sampleArea[2], 1, 800);
    sampleArea[3] = std::clamp(sampleArea[3], 1, 600);
    sampleFont = std::clamp(sampleFont, 1, 256);
    cancelFade = std::max(cancelFade, 0);
}

CLayoutFile<OptionLayout>& OptionLayoutFile() {
    Trace("OptionLayoutFile");
    // The save data keeps the settings of as many characters as the screen
    // offers (all 256 in a game without the file).
    static CLayoutFile<OptionLayout> file("OPTION", [](const OptionLayout& layout, bool found) {
        // found is false when the file is absent. The save data then keeps 256 characters, which
        // is the size of voiceSwitch and the upper bound Read clamps charCount to.
        gpMainWindow->GetSaveData()->mCharCount = found ? layout.charCount : 256;
    });
    return file;
}

const OptionLayout& GetOptionLayout() {
    Trace("GetOptionLayout");
    return OptionLayoutFile().Get();
}
