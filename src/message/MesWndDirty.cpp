// The message window's share of the back buffer's dirty region. While it
// waits for a click nothing it shows changes, so nothing is reported and the
// frame presents nothing; while it types, only the new glyphs' pixels are.

#include <algorithm>
#include <cstring>

#include "base/Trace.h"
#include "game/BackBuffer.h"
#include "game/DIBBaseCtrl.h"
#include "image/DIBImage.h"
#include "message/MesWnd.h"
#include "shell/MainWindow.h"

namespace {
bool SameQuad(const VertexSet& a, const VertexSet& b) { return std::memcmp(&a, &b, sizeof a) == 0; }
}  // namespace

void CDIBMesWnd::MarkChanges() {
    Trace("CDIBMesWnd::MarkChanges");
    CBackBuffer* back = gpMainWindow->GetBackBuffer();
    ShownState now;
    now.wnd = mWndVertex;
    now.name = mNameVertex;
    now.wait = mWaitVertex;
    now.visible = mShow && mReady && (mTargetOpen || mAnimating);
    now.waitClick = mWaitClick;
    now.backLog = mBackLog;
    now.nameNo = mShowNameNo;
    const ShownState was = mShown;
    mShown = now;

    // The window picture: (0, 0) of mpWndImage is drawn at the quad's first corner.
    const int pw = std::clamp(now.wnd.u[1] - now.wnd.u[0] + 1, 0, mpWndImage ? mpWndImage->GetWidth() : 0);
    const int ph = std::clamp(now.wnd.v[3] - now.wnd.v[0] + 1, 0, mpWndImage ? mpWndImage->GetHeight() : 0);
    const bool whole = mAnimating || now.visible != was.visible || now.backLog != was.backLog ||
                       now.nameNo != was.nameNo || !SameQuad(now.wnd, was.wnd) || !SameQuad(now.name, was.name) ||
                       mWndShadow.size() != size_t(pw) * size_t(ph);
    if (whole) {
        if (was.visible) {
            AddDirty(was.wnd);
            if (was.nameNo != -1) AddDirty(was.name);
            if (was.waitClick) AddDirty(was.wait);
        }
        if (now.visible) {
            AddDirty(now.wnd);
            if (now.nameNo != -1) AddDirty(now.name);
            if (now.waitClick) AddDirty(now.wait);
        }
        for (CDIBBaseCtrl* c = GetCtrlTop(); c; c = c->GetNext()) {
            c->UpdateRGN(nullptr);
            c->ClearUpdate();
        }
        mShadowVersion = ~0u;  // taken again below
    } else {
        for (CDIBBaseCtrl* c = GetCtrlTop(); c; c = c->GetNext()) {
            if (!c->IsUpdate()) continue;
            c->UpdateRGN(nullptr);
            c->ClearUpdate();
        }
        if (now.waitClick != was.waitClick || !SameQuad(now.wait, was.wait)) {
            if (was.waitClick) AddDirty(was.wait);
            if (now.waitClick) AddDirty(now.wait);
        }
    }
    if (mWndImageVersion == mShadowVersion || !mpWndImage || !mpWndImage->GetBits()) return;

    // The picture was redrawn: report the box around the pixels that differ
    // from what was last reported, and keep the new picture.
    const int W = mpWndImage->GetWidth();
    const bool fresh = mWndShadow.size() != size_t(pw) * size_t(ph);
    if (fresh) mWndShadow.assign(size_t(pw) * size_t(ph), 0);
    int left = pw, right = 0, top = ph, bottom = 0;
    for (int y = 0; y < ph; ++y) {
        const uint32_t* src = mpWndImage->GetBits() + size_t(y) * size_t(W);
        uint32_t* keep = mWndShadow.data() + size_t(y) * size_t(pw);
        if (std::memcmp(src, keep, size_t(pw) * 4) == 0) continue;
        int l = 0, r = pw;
        while (src[l] == keep[l]) ++l;
        while (src[r - 1] == keep[r - 1]) --r;
        left = std::min(left, l);
        right = std::max(right, r);
        top = std::min(top, y);
        bottom = y + 1;
        std::memcpy(keep, src, size_t(pw) * 4);
    }
    mShadowVersion = mWndImageVersion;
    if (whole || !now.visible || right <= left || bottom <= top) return;
    DirtyRect d {now.wnd.x[0] + left, now.wnd.y[0] + top, now.wnd.x[0] + right - 1, now.wnd.y[0] + bottom - 1};
    back->AddDirtyRect(d);
}
