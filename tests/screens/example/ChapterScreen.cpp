/*
 * Runs a chapter select screen driven by the "CHAPTER" layout. ChapterLayout's Table maps that
 * layout's rows onto its fields, and Read fills them; ChapterLayoutFile keeps a single shared
 * instance. Initialize makes one button per counted chapter at its row's position, then blends the
 * background picture into the back image. Move checks cancel first, which fades back to the screen
 * below, then checks the buttons; a pushed one replaces the flow with that chapter's scenario.
 * ChapterScreenRow registers the screen under "CHAPTER".
 */
#include "screens/example/ChapterScreen.h"

#include <algorithm>
#include <cstring>
#include <memory>

#include "base/Trace.h"
#include "format/SnrBuffer.h"
#include "game/DIBBaseCtrl.h"
#include "game/Flow.h"
#include "game/Input.h"
#include "resource/DIBSprite.h"
#include "resource/SpriteCache.h"
#include "shell/MainWindow.h"

// ---- the layout table -----------------------------------------------------------

ChapterLayout::ChapterLayout() { Table().SetDefaults(); }

void ChapterLayout::Read(CSnrBuffer& file) {
    Table().Read(file);
    // A negative fade read from the file becomes 0.
    backFade = std::max(backFade, 0);
}

CLayoutTable ChapterLayout::Table() {
    CLayoutTable t(90);
    t.Text(0, back, "CHAPTER_B", LayoutName::kPicture);
    t.Text(1, parts, "CHAPTER_P", LayoutName::kPicture);
    t.Text(2, hit, "CHAPTER_C.BMP", LayoutName::kHitMap);
    t.ScanText(10, 10, 3, LayoutName::kScenario, [this](int32_t, std::span<const int32_t> v, const char* name) {
        // Rows whose index falls outside 0..7 are dropped, so count can never exceed kChapters.
        if (v[0] < 0 || v[0] >= kChapters) return;
        Chapter& c = chapters[size_t(v[0])];
        // Copies at most 255 characters, so the last byte always stays the zero terminator.
        std::strncpy(c.scenario.data(), name, c.scenario.size() - 1);
        c.pos = {v[1], v[2]};
        // count is one past the highest index seen: rows 0 and 3 give 4, and chapters 1 and 2 keep
        // position (0, 0) and an empty scenario.
        count = std::max(count, v[0] + 1);
    });
    t.Numbers(20, std::span(&backFade, 1), {300});
    return t;
}

CLayoutFile<ChapterLayout>& ChapterLayoutFile() {
    // Built on first call and shared by every caller afterwards.
    static CLayoutFile<ChapterLayout> file("CHAPTER");
    return file;
}

// ---- the screen and its handlers ---------------------------------------------------

CChapterScreen::CChapterScreen(CBaseGame* parent, std::string music)
    : CDIBBaseScreen(parent), mMusic(std::move(music)) {}

CChapterScreen::~CChapterScreen() { Release(); }

bool CChapterScreen::Initialize() {
    if (!CDIBBaseScreen::Initialize()) return false;
    const ChapterLayout& L = ChapterLayoutFile().Get();
    for (int i = 0; i < L.count; ++i) {
        CtrlParam rec = CtrlParam::DefaultButton();
        rec.SetName(CtrlParam::kPartsName, L.parts.data());
        rec.SetName(CtrlParam::kHitName, L.hit.data());
        rec.SetInt(CtrlParam::kID, i);
        rec.SetInt(CtrlParam::kNo, i);
        rec.SetInt(CtrlParam::kX, L.chapters[size_t(i)].pos[0]);
        rec.SetInt(CtrlParam::kY, L.chapters[size_t(i)].pos[1]);
        // The state parts use slots 4 apart; chapter 1's button gets parts 6..10.
        for (int k = 0; k < 5; ++k) rec.SetInt(CtrlParam::kButtonParts + 4 * size_t(k), 5 * i + 1 + k);
        if (!MakeControl(1, &rec)) {
            gpMainWindow->ErrorETC("CChapterScreen", "MakeControl()");
            return false;
        }
    }
    mpBack = gpMainWindow->GetSpriteCache()->Read(L.back.data());
    if (!mpBack) {
        gpMainWindow->ErrorRead("CChapterScreen", L.back.data());
        return false;
    }
    const CDIBSprite::Element e = mpBack->GetElement(0);
    mpBack->BltBlend(mpBackImage.get(), 0, 0, e.x, e.y, e.w, e.h, 0xFFFFFFFF);
    CopyImage(mpDrawImage.get());
    return true;
}

void CChapterScreen::Release() {
    CDIBBaseScreen::Release();
    // The pointer is cleared, so the destructor's second Release frees nothing twice.
    if (mpBack) gpMainWindow->GetSpriteCache()->Free(mpBack);
    mpBack = nullptr;
}

void CChapterScreen::Move() {
    CDIBBaseScreen::Move();
    const ChapterLayout& L = ChapterLayoutFile().Get();
    // Esc or the right button: back to the menu below.
    if (gpMainWindow->GetInput()->CheckKeyTbl(keytbl::kCancel)) {
        flow::Return(flow::Fade(L.backFade));
        return;
    }
    // A chapter: its story replaces the title, as START does.
    for (int i = 0; i < L.count; ++i) {
        CDIBBaseCtrl* c = GetCtrl(i);
        // The first pushed button in index order is taken, and the loop stops there.
        if (!c || !c->IsPushed()) continue;
        flow::Replace(gpMainWindow->CreateSnrScreen(L.chapters[size_t(i)].scenario.data(), mMusic.c_str()),
                      flow::Fade(1000).ThroughBlack(1000).Music(flow::StopMusic(1000)));
        return;
    }
}

// ---- the row of the screen table -----------------------------------------------------

ScreenRow ChapterScreenRow() {
    return {"CHAPTER", &ChapterLayoutFile(),
            [](CBaseGame* parent, const std::string& music) -> std::unique_ptr<CDIBBaseScreen> {
                auto screen = std::make_unique<CChapterScreen>(parent, music);
                // The table receives null when initialization fails.
                if (!screen->Initialize()) return nullptr;
                return screen;
            },
            300, "the chapter select"};
}
