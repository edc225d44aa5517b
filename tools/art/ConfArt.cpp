// The confirmation screen from a theme: the five questions (rows 0..4: a veil
// over the screen with a panel around the buttons and the question), the
// yes and no buttons (row 5, at the parts rows 30 and 31 give) and their hit
// map (row 6, the regions of rows 10 and 11 at the places of rows 20, 21).

#include <algorithm>

#include "art/ScreenArt.h"
#include "screens/ConfLayout.h"

namespace art {

namespace {

constexpr int kBtnW = 140, kBtnH = 40;

}  // namespace

bool DrawConf(const Theme& theme, const ConfLayout& L, ArtSet& out, std::string& error) {
    static const char* kQuestion[ConfLayout::kQuestions] = {
        "ゲームを終了しますか？", "タイトル画面に戻りますか？", "このスロットにセーブしますか？",
        "このデータをロードしますか？", "回想を終わりますか？",
    };
    int x0 = 800, x1 = 0, y0 = 600, y1 = 0;
    for (const auto& p : L.pos) {
        x0 = std::min(x0, int(p[0]));
        x1 = std::max(x1, int(p[0]) + kBtnW);
        y0 = std::min(y0, int(p[1]));
        y1 = std::max(y1, int(p[1]) + kBtnH);
    }
    const int px = x0 - 50, py = y0 - 95, pw = x1 - x0 + 100, ph = y1 - y0 + 130;
    for (int q = 0; q < ConfLayout::kQuestions; ++q) {
        Canvas c(800, 600);
        for (int i = 0; i < c.W() * c.H(); ++i) c.Bits()[i] = Argb(110, Scale(theme.background, 0.5f));
        c.Box(px, py, pw, ph, theme.radius + 4, Argb(230, theme.panel), Argb(240, Scale(theme.panel, 0.5f)),
              Argb(240, Blend(theme.panel, theme.text, 0.7f)));
        const std::string text = theme.Caption("Question" + std::to_string(q + 1), kQuestion[q]);
        if (!WriteCentred(theme, c, 22, 400, px, pw, py + 38, theme.text, text)) {
            error = "the questions: the font " + theme.font + " is not installed";
            return false;
        }
        out.AddPicture(L.question[size_t(q)].data(), c);
    }
    PartAtlas atlas(2 * (kBtnW + 2) + 4, 6 * (kBtnH + 2) + 4);
    const std::string labels[2] = {theme.Caption("Yes", "はい"), theme.Caption("No", "いいえ")};
    gen::HitMap hit;
    for (int b = 0; b < ConfLayout::kButtons; ++b) {
        if (!ButtonParts(theme, atlas, L.parts[size_t(b)].data(), kBtnW, kBtnH, ButtonKind::kPlain, labels[b], 20, error)) {
            error = "CONF: " + error;
            return false;
        }
        hit.Fill(L.pos[size_t(b)][0], L.pos[size_t(b)][1], kBtnW, kBtnH, L.region[size_t(b)]);
    }
    if (!DrawLabels(theme, atlas)) {
        error = "the question's buttons: the font " + theme.font + " is not installed";
        return false;
    }
    out.AddPicture(L.partsName.data(), atlas.Take());
    out.AddHitMap(L.hitName.data(), std::move(hit));
    return true;
}

}  // namespace art
