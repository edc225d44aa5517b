// The option screen from a theme: both page pictures (rows 0 and 5: a veil,
// panels around the controls and the headings beside them), the parts
// pictures (rows 1 and 6: every control's states at the parts its row of
// 90.. gives) and the hit maps (rows 2 and 7: each control's region at its
// place). The character names (row 8) are name plates the builder draws from
// names/NAME.txt.

#include <algorithm>

#include "art/ScreenArt.h"
#include "screens/OptionLayout.h"

namespace art {

namespace {

// Selects how a control is drawn. kBar goes through BarParts, and the other kinds go through
// ButtonParts with the matching ButtonKind. kChoice and kCheck draw their states 3 and 4 with the
// chosen look.
enum Kind { kChoice, kPlain, kBar, kCheck };
// One entry per control id, in the same order as OptionLayout's pos, parts and region rows. w and
// h are both the size of each drawn part and the size of the control's hit rectangle.
struct Control {
    Kind kind;
    int w, h;
    const char* key;    // caption key
    const char* label;  // default caption
};
// BarParts draws the track at kBarW x kBarH and the knob at kKnobW x kKnobH. Page0 also uses kBarW
// to right-align the end captions with the track's right edge.
constexpr int kBarW = 280, kBarH = 16, kKnobW = 12, kKnobH = 26;
// Indexed by control id. HitMaps puts ids below OptionLayout::kPage0Ctrls on page 0 and the rest
// on page 1. Page0 frames ids 0–16 and Page1 frames ids 20–34. Bars carry empty captions because
// they get no label.
const Control kControls[OptionLayout::kCtrls] = {
    {kChoice, 140, 36, "Window", "ウィンドウ"},      {kChoice, 140, 36, "FullScreen", "フルスクリーン"},
    {kChoice, 140, 36, "SkipRead", "既読のみ"},      {kChoice, 140, 36, "SkipAll", "すべて"},
    {kBar, kBarW, kBarH, "", ""},                    {kBar, kBarW, kBarH, "", ""},
    {kChoice, 68, 30, "On", "ON"},                   {kChoice, 68, 30, "Off", "OFF"},
    {kBar, kBarW, kBarH, "", ""},                    {kChoice, 68, 30, "On", "ON"},
    {kChoice, 68, 30, "Off", "OFF"},                 {kPlain, 68, 30, "Test", "TEST"},
    {kBar, kBarW, kBarH, "", ""},                    {kChoice, 68, 30, "On", "ON"},
    {kChoice, 68, 30, "Off", "OFF"},                 {kPlain, 68, 30, "Test", "TEST"},
    {kBar, kBarW, kBarH, "", ""},                    {kPlain, 125, 40, "OK", "OK"},
    {kPlain, 125, 40, "Cancel", "キャンセル"},       {kPlain, 125, 40, "NextPage", "次のページ"},
    {kChoice, 180, 36, "Yes2", "する"},              {kChoice, 180, 36, "No2", "しない"},
    {kChoice, 150, 36, "EffectNone", "なし"},        {kChoice, 150, 36, "EffectFast", "速い"},
    {kChoice, 150, 36, "EffectNormal", "普通"},      {kChoice, 150, 36, "EffectSlow", "遅い"},
    {kChoice, 180, 36, "Yes2", "する"},              {kChoice, 180, 36, "No2", "しない"},
    {kPlain, 32, 32, "PrevChar", "＜"},              {kPlain, 32, 32, "NextChar", "＞"},
    {kBar, kBarW, kBarH, "", ""},                    {kBar, kBarW, kBarH, "", ""},
    {kBar, kBarW, kBarH, "", ""},                    {kCheck, 120, 32, "VoiceOn", "ボイス ON"},
    {kCheck, 120, 32, "VoiceOff", "ボイス OFF"},     {kPlain, 125, 40, "OK", "OK"},
    {kPlain, 125, 40, "Cancel", "キャンセル"},       {kPlain, 125, 40, "PrevPage", "前のページ"},
};

// A control's hit rectangle: a bar is hit a little above and below its track.
void HitRect(const OptionLayout& L, int id, int& x, int& y, int& w, int& h) {
    const Control& c = kControls[id];
    x = L.pos[size_t(id)][0];
    y = L.pos[size_t(id)][1];
    w = c.w;
    h = c.h;
    // The bar's hit area starts 6 above the track and is 28 tall, which is 6 + 16 + 6 around the
    // 16-pixel track. For example, a bar at y=200 is hit from 194 to 221.
    if (c.kind == kBar) y -= 6, h = 28;
}

// The bar's track (parts 0..4 of its row) and its knob (parts 5..9).
bool BarParts(const Theme& theme, PartAtlas& a, const int32_t* parts, std::string& error) {
    // Reads ten parts from the row. s 0..4 are the track's states and s 5..9 are the knob's, and
    // st = s % 5 picks the state's look.
    for (int s = 0; s < 10; ++s) {
        const int32_t part = parts[s];
        // Uses the same 0..4095 range that ButtonParts checks against kMaxPart.
        if (part < 0 || part >= 4096) return error = "part number " + std::to_string(part) + " is out of reach", false;
        // A part number already placed is reused, so bars that share part numbers are drawn only
        // once.
        if (a.Has(part)) continue;
        const bool knob = s >= 5;
        const int st = s % 5, w = knob ? kKnobW : kBarW, h = knob ? kKnobH : kBarH;
        int x = 0, y = 0;
        if (!a.Place(w, h, x, y)) return error = "too many parts for one parts picture", false;
        const Look& look = theme.looks[size_t(st)];
        // In states 3 and 4 the track takes the look's own colours instead of the theme's track
        // colours.
        const bool off = st >= 3;
        if (!knob) {
            const uint32_t track = Scale(theme.background, 1.5f);
            a.canvas.Box(x, y, w, h, 7, Argb(255, off ? look.bottom : track), Argb(255, off ? look.top : Scale(theme.button, 0.8f)),
                         Argb(255, look.rim));
            // Draws nine tick marks at tx = x + 4 + k*(w-7)/8. With w = 280 the step is 273/8, so
            // the ticks fall at x+4, x+38 … x+277. Each tick runs from y+4 to y+h-5, which is 8
            // pixels tall on the 16-pixel track.
            for (int k = 0; k <= 8; ++k) {
                const int tx = x + 4 + k * (w - 7) / 8;
                for (int ty = y + 4; ty < y + h - 4; ++ty) gen::Over(a.canvas.At(tx, ty), Argb(0x60, theme.text), 1);
            }
        } else {
            // Knob colour: state 0 uses the text colour, states 1 and 2 blend the text toward the
            // accent, and states 3 and 4 blend the look's top colour with the text.
            const uint32_t c1 = off ? Blend(look.top, theme.text, 0.35f) : st == 0 ? theme.text : Blend(theme.text, theme.accent, 0.6f);
            a.canvas.Box(x, y, w, h, 4, Argb(255, c1), Argb(255, Scale(c1, 0.7f)), Argb(255, Scale(theme.background, 1.6f)));
        }
        a.Set(part, x, y, w, h);
    }
    return true;
}

// Draws one parts picture for the controls from..to-1 and adds it to out under name.
bool Parts(const Theme& theme, const OptionLayout& L, int from, int to, const std::string& name, ArtSet& out,
           std::string& error) {
    // Returns true without drawing when the name is empty or the picture already exists. When both
    // pages share a name, the first call draws every control and the second call stops here.
    if (name.empty() || out.HasPicture(name)) return true;
    PartAtlas atlas(800, 2048);
    // Both pages' controls when both pages share one parts picture.
    const bool shared = PictureName(L.parts0Name.data()) == PictureName(L.parts1Name.data());
    if (shared) from = 0, to = OptionLayout::kCtrls;
    for (int id = from; id < to; ++id) {
        const Control& c = kControls[id];
        // BarParts reads ten entries of this row and ButtonParts reads five.
        const int32_t* parts = L.parts[size_t(id)].data();
        bool ok = true;
        if (c.kind == kBar) ok = BarParts(theme, atlas, parts, error);
        else
            ok = ButtonParts(theme, atlas, parts, c.w, c.h, c.kind == kChoice ? ButtonKind::kChoice
                                                         : c.kind == kCheck  ? ButtonKind::kCheck
                                                                             : ButtonKind::kPlain,
                             theme.Caption(c.key, c.label), 15, error);
        if (!ok) return error = "OPTION: " + error, false;
    }
    // Labels are rendered only after every part has been placed, because ButtonParts only queues
    // them.
    if (!DrawLabels(theme, atlas)) return error = "the option screen: the font " + theme.font + " is not installed", false;
    // Take crops the atlas to the rows actually used.
    out.AddPicture(name, atlas.Take());
    return true;
}

// Starts inverted (x0 = 800, x1 = 0) so that the first Add sets every edge. A Box that receives no
// Add stays inverted.
struct Box {
    int x0 = 800, y0 = 600, x1 = 0, y1 = 0;
    void Add(int x, int y, int w, int h) {
        x0 = std::min(x0, x), y0 = std::min(y0, y), x1 = std::max(x1, x + w), y1 = std::max(y1, y + h);
    }
};
Box Around(const OptionLayout& L, std::initializer_list<int> ids) {
    Box b;
    for (int id : ids) {
        int x, y, w, h;
        HitRect(L, id, x, y, w, h);
        if (kControls[id].kind == kBar) y += 6, h = kBarH;
        b.Add(x, y, w, h);
    }
    return b;
}

bool Page0(const Theme& theme, const OptionLayout& L, ArtSet& out) {
    Canvas c(800, 600);
    Veil(theme, c, 190, 215);
    // The left panel frames ids 0–5 and the right panel frames ids 6–16.
    const Box left = Around(L, {0, 1, 2, 3, 4, 5}), right = Around(L, {6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16});
    // Leaves 54 above the top control for the headings, 18 on each side and 24 below, since 54 +
    // 24 = 78.
    Panel(theme, c, left.x0 - 18, left.y0 - 54, left.x1 - left.x0 + 36, left.y1 - left.y0 + 78);
    // Leaves 17 above, 18 on the left, 14 on the right (32 − 18) and 21 below (38 − 17).
    Panel(theme, c, right.x0 - 18, right.y0 - 17, right.x1 - right.x0 + 32, right.y1 - right.y0 + 38);
    const auto P = [&](int id, int k) { return int(L.pos[size_t(id)][size_t(k)]); };
    const uint32_t head = theme.accent, dim = Blend(theme.text, theme.background, 0.45f);
    // ok is chained with &&, so the first text failure skips every later Write.
    bool ok = Write(theme, c, 28, 700, 40, 40, theme.text, theme.Caption("OptionTitle", "システム設定"));
    const std::pair<int, std::string> above[] = {{0, theme.Caption("ScreenMode", "画面モード")},
                                                 {2, theme.Caption("SkipMode", "スキップするテキスト")},
                                                 {4, theme.Caption("TextSpeed", "文字の速さ")},
                                                 {5, theme.Caption("AutoSpeed", "オートモードの速さ")}};
    for (const auto& [id, text] : above)
        ok = ok && Write(theme, c, 17, 700, P(id, 0), P(id, 1) - (kControls[id].kind == kBar ? 29 : 26), head, text);
    const std::tuple<int, int, std::string> beside[] = {{8, 6, theme.Caption("Music", "BGM")},
                                                        {12, 9, theme.Caption("Sound", "効果音")},
                                                        {16, 13, theme.Caption("Voice", "音声")}};
    // Each volume heading starts at its bar's x but takes its y from the first ON button of that
    // line. For example, Music uses bar 8's x and control 6's y + 6.
    for (const auto& [bar, row, text] : beside) ok = ok && Write(theme, c, 17, 700, P(bar, 0), P(row, 1) + 6, head, text);
    // A failure here, like any Write failure, returns false, and DrawOption reports that as a
    // missing font.
    if (!ok || !c.BeginText(12, 400, theme.font.c_str())) return false;
    for (int id : {4, 5}) {
        // The end captions sit 21 below the track's top, which is 5 below the 16-pixel track. The
        // second caption is right-aligned by subtracting its measured width from x + kBarW.
        c.Text(P(id, 0), P(id, 1) + 21, Argb(255, dim), theme.Caption("Slow", "遅い"));
        const std::string fast = theme.Caption("Fast", "速い");
        c.Text(P(id, 0) + kBarW - c.TextWidth(fast), P(id, 1) + 21, Argb(255, dim), fast);
    }
    for (int id : {8, 12, 16}) {
        c.Text(P(id, 0), P(id, 1) + 21, Argb(255, dim), theme.Caption("Quiet", "小"));
        const std::string loud = theme.Caption("Loud", "大");
        c.Text(P(id, 0) + kBarW - c.TextWidth(loud), P(id, 1) + 21, Argb(255, dim), loud);
    }
    c.EndText();
    out.AddPicture(L.page0Name.data(), c);
    return true;
}

bool Page1(const Theme& theme, const OptionLayout& L, ArtSet& out) {
    Canvas c(800, 600);
    Veil(theme, c, 190, 215);
    const auto P = [&](int id, int k) { return int(L.pos[size_t(id)][size_t(k)]); };
    const Box top = Around(L, {20, 21, 22, 23, 24, 25, 26, 27});
    Box bottom = Around(L, {28, 29, 30, 31, 32, 33, 34});
    // The lower panel is stretched to cover the sample text area as well as controls 28–34.
    bottom.Add(L.sampleArea[0], L.sampleArea[1], L.sampleArea[2], L.sampleArea[3]);
    // Both panels use a fixed x of 24 and a width of 752, leaving 24 on each side of the 800-wide
    // canvas.
    Panel(theme, c, 24, top.y0 - 35, 752, top.y1 - top.y0 + 50);
    Panel(theme, c, 24, bottom.y0 - 28, 752, bottom.y1 - bottom.y0 + 40);
    // The sample text lies on an opaque strip: the screen copies the page
    // picture's pixels under it.
    c.Box(L.sampleArea[0] - 8, L.sampleArea[1] - 6, L.sampleArea[2] + 16, L.sampleArea[3] + 12, 8,
          Argb(255, Scale(theme.background, 1.4f)), Argb(255, theme.background), Argb(255, Blend(theme.panel, theme.text, 0.55f)));
    const uint32_t head = theme.accent, dim = Blend(theme.text, theme.background, 0.45f);
    bool ok = Write(theme, c, 17, 700, P(20, 0), P(20, 1) - 22, head, theme.Caption("RunBehind", "ウィンドウが後ろにあるときも動かす")) &&
              Write(theme, c, 17, 700, P(22, 0), P(22, 1) - 22, head, theme.Caption("EffectSpeed", "画面効果の速さ")) &&
              Write(theme, c, 17, 700, std::min(P(26, 0), P(27, 0)), P(26, 1) - 22, head,
                    theme.Caption("VoiceDucking", "ボイスの間は BGM を小さくする")) &&
              Write(theme, c, 17, 700, P(28, 0), P(28, 1) - 21, head, theme.Caption("PerCharacter", "キャラクター別の設定"));
    const char* colours[3][2] = {{"Red", "赤"}, {"Green", "緑"}, {"Blue", "青"}};
    for (int k = 0; k < 3; ++k)
        ok = ok && Write(theme, c, 15, 700, P(30 + k, 0) - 25, P(30 + k, 1), theme.text, theme.Caption(colours[k][0], colours[k][1]));
    ok = ok && Write(theme, c, 15, 700, L.sampleArea[0] - 62, L.sampleArea[1] + 4, theme.text, theme.Caption("Sample", "見本")) &&
         Write(theme, c, 15, 700, P(30, 0) + 305, P(31, 1) - 23, dim,
               theme.Caption("SampleNote", "文字は見本の色で表示されます。"), false);
    if (!ok) return false;
    out.AddPicture(L.page1Name.data(), c);
    return true;
}

// Each control fills its region in the page-0 map if its id is below kPage0Ctrls, otherwise in the
// page-1 map. It uses HitRect's rectangle, so bars keep their widened hit area.
void HitMaps(const OptionLayout& L, ArtSet& out) {
    gen::HitMap h0, h1;
    for (int id = 0; id < OptionLayout::kCtrls; ++id) {
        int x, y, w, h;
        HitRect(L, id, x, y, w, h);
        (id < OptionLayout::kPage0Ctrls ? h0 : h1).Fill(x, y, w, h, L.region[size_t(id)]);
    }
    out.AddHitMap(L.hit0Name.data(), std::move(h0));
    out.AddHitMap(L.hit1Name.data(), std::move(h1));
}

}  // namespace

// Draws both page pictures first, then the parts pictures, then the hit maps. A false from Page0
// or Page1 is reported as a missing font, while Parts fills in its own error.
bool DrawOption(const Theme& theme, const OptionLayout& L, ArtSet& out, std::string& error) {
    if (!Page0(theme, L, out) || !Page1(theme, L, out)) {
        error = "the option screen: the font " + theme.font + " is not installed";
        return false;
    }
    if (!Parts(theme, L, 0, OptionLayout::kPage0Ctrls, L.parts0Name.data(), out, error) ||
        !Parts(theme, L, OptionLayout::kPage0Ctrls, OptionLayout::kCtrls, L.parts1Name.data(), out, error))
        return false;
    HitMaps(L, out);
    return true;
}

}  // namespace art
