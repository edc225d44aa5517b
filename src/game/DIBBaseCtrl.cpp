/*
 * Implements the creation record's accessors and the base control. The control loads its parts
 * sprite and navigation table from a CtrlParam, writes and reads a fixed 5674-byte save block, and
 * turns each frame's input into focus, press and activation events. Move dispatches to OnKeyInput
 * or OnMouseInput, whose handlers set the parent's user flag as a press lock and post focus
 * requests to the parent by control ID. On release they call Activate, which arms mPushLatch so
 * that the next Move shows mPushed for one frame. Drawing is gated by mUpdate, which the state
 * changes set.
 */
#include "game/DIBBaseCtrl.h"

#include <algorithm>
#include <cstring>

#include "game/BaseGame.h"
#include "shell/MainWindow.h"
#include "game/Input.h"
#include "image/DIBImage.h"
#include "base/ByteIO.h"
#include "resource/FileJoin.h"
#include "resource/SpriteCache.h"
#include "game/BackBuffer.h"
#include "base/Trace.h"

// ---- creation record ------------------------------------------------------------

CtrlParam CtrlParam::Default() {
    Trace("CtrlParam::Default");
    CtrlParam p;
    p.SetByte(kShow, 1);
    p.SetByte(kEnable, 1);
    p.SetInt(kColor, int32_t(0xFFFFFFFFu));
    p.SetByte(kEnterSE, 1);
    p.SetByte(kOncurSE, 1);
    p.SetInt(kJumpNum, 1);
    // Only row 0 is set to -1 (no target in any direction), which matches kJumpNum of 1; the other
    // rows stay 0.
    for (int d = 0; d < kJumpDirs; ++d) p.SetJump(0, d, -1);
    return p;
}

CtrlParam CtrlParam::DefaultButton() {
    Trace("CtrlParam::DefaultButton");
    CtrlParam p = Default();
    p.SetByte(kButtonBlend, 1);
    return p;
}

int32_t CtrlParam::GetInt(size_t offset) const {
    Trace("CtrlParam::GetInt");
    // Keeps the 4-byte read inside the record: offset 5728 is the last one that reads, and
    // anything past it yields 0.
    if (offset > kSize - 4) return 0;
    return byteio::S32(bytes.data() + offset);
}

void CtrlParam::SetInt(size_t offset, int32_t value) {
    Trace("CtrlParam::SetInt");
    if (offset > kSize - 4) return;
    byteio::Put32(bytes.data() + offset, uint32_t(value));
}

void CtrlParam::SetInts(size_t offset, std::initializer_list<int32_t> values) {
    Trace("CtrlParam::SetInts");
    for (int32_t v : values) {
        SetInt(offset, v);
        offset += 4;
    }
}

std::string CtrlParam::GetName(size_t offset) const {
    Trace("CtrlParam::GetName");
    if (offset >= kSize) return {};
    const char* p = reinterpret_cast<const char*>(bytes.data() + offset);
    // The length is capped at 255 bytes and at the record's end, so a name lacking a terminator
    // still stops inside the array.
    return std::string(p, strnlen(p, std::min(kNameSize - 1, kSize - offset)));
}

void CtrlParam::SetName(size_t offset, const char* name) {
    Trace("CtrlParam::SetName");
    if (offset + kNameSize > kSize) return;
    // The whole 256-byte slot is zeroed and at most 255 bytes are copied, so the stored name keeps
    // a terminating zero.
    std::memset(bytes.data() + offset, 0, kNameSize);
    if (name) std::memcpy(bytes.data() + offset, name, std::min(std::strlen(name), kNameSize - 1));
}

int32_t CtrlParam::GetJump(int row, int dir) const {
    Trace("CtrlParam::GetJump");
    if (row < 0 || row >= kJumpRows || dir < 0 || dir >= kJumpDirs) return -1;
    // Rows of five 32-bit IDs follow kJump. Row 1, direction 2 sits at 544 + (1*5+2)*4 = 572, and
    // the last entry ends at 5664, where kSEKind starts.
    return GetInt(kJump + size_t(row * kJumpDirs + dir) * 4);
}

void CtrlParam::SetJump(int row, int dir, int32_t id) {
    Trace("CtrlParam::SetJump");
    if (row < 0 || row >= kJumpRows || dir < 0 || dir >= kJumpDirs) return;
    SetInt(kJump + size_t(row * kJumpDirs + dir) * 4, id);
}

// ---- the control ------------------------------------------------------------------

CDIBBaseCtrl::CDIBBaseCtrl(CBaseGame* parent) : mpParent(parent) { Trace("CDIBBaseCtrl::CDIBBaseCtrl"); }

CDIBBaseCtrl::~CDIBBaseCtrl() {
    Trace("CDIBBaseCtrl::~CDIBBaseCtrl");
    // Qualified call: only the base part's sprite is given back here.
    CDIBBaseCtrl::Release();
}

CInput* CDIBBaseCtrl::Input() {
    Trace("CDIBBaseCtrl::Input");
    return gpMainWindow->GetInput();
}

void CDIBBaseCtrl::PlaySE(int index) {
    Trace("CDIBBaseCtrl::PlaySE");
    gpMainWindow->PlaySysSE(index);
}

bool CDIBBaseCtrl::IsLocked() const {
    Trace("CDIBBaseCtrl::IsLocked");
    return mpParent && mpParent->GetUserFlag() != 0;
}

void CDIBBaseCtrl::SetLock(bool on) {
    Trace("CDIBBaseCtrl::SetLock");
    if (mpParent) mpParent->SetUserFlag(on ? 1 : 0);
}

void CDIBBaseCtrl::Release() {
    Trace("CDIBBaseCtrl::Release");
    if (mpParts) {
        gpMainWindow->GetSpriteCache()->Free(mpParts);
        mpParts = nullptr;
    }
}

bool CDIBBaseCtrl::Initialize(const CtrlParam* record) {
    Trace("CDIBBaseCtrl::Initialize");
    // Frees any sprite left from an earlier Initialize; a null record then leaves the control
    // without parts.
    Release();
    if (!record) return false;
    const CtrlParam& p = *record;
    const std::string parts = p.GetName(CtrlParam::kPartsName);
    mpParts = gpMainWindow->GetSpriteCache()->Read(parts.c_str());
    // A missing parts file is reported through the main window and fails the whole creation.
    if (!mpParts) {
        gpMainWindow->ErrorRead("CDIBBaseCtrl", parts.c_str());
        return false;
    }
    mHitFName.fill(0);
    const std::string hit = p.GetName(CtrlParam::kHitName);
    // GetName caps the name at 255 bytes, so the copy always leaves the terminating zero from the
    // fill.
    std::memcpy(mHitFName.data(), hit.data(), hit.size());
    mKind = 0;
    mID = p.GetInt(CtrlParam::kID);
    mNo = p.GetInt(CtrlParam::kNo);
    mForcus = false;
    mShow = p.GetByte(CtrlParam::kShow) != 0;
    mEnable = p.GetByte(CtrlParam::kEnable) != 0;
    mX = p.GetInt(CtrlParam::kX);
    mY = p.GetInt(CtrlParam::kY);
    mColor = uint32_t(p.GetInt(CtrlParam::kColor));
    mEnterSE = p.GetByte(CtrlParam::kEnterSE) != 0;
    mOncurSE = p.GetByte(CtrlParam::kOncurSE) != 0;
    // Rows beyond the table are not there.
    mJumpNum = std::clamp(p.GetInt(CtrlParam::kJumpNum), 0, CtrlParam::kJumpRows);
    // All 256 rows are copied whatever the count is; GetJumpToCtrlID searches only the first
    // mJumpNum.
    for (int r = 0; r < CtrlParam::kJumpRows; ++r)
        for (int d = 0; d < CtrlParam::kJumpDirs; ++d) mJump[size_t(r)][size_t(d)] = p.GetJump(r, d);
    // Press state always starts released and input enabled, whatever the record holds.
    mPushed = false;
    mPushLatch = false;
    mInputEnable = true;
    mSEKind = p.GetByte(CtrlParam::kSEKind);
    return true;
}

// ---- save blocks ------------------------------------------------------------------

void CDIBBaseCtrl::SaveBase(std::vector<uint8_t>& out) {
    Trace("CDIBBaseCtrl::SaveBase");
    byteio::Writer w(out);
    std::array<uint8_t, 256> name {};
    // The sprite is saved by the cache's data ID, up to 255 characters in a zeroed 256-byte field,
    // so that LoadBase can reload it with SetParts.
    if (const char* id = mpParts ? gpMainWindow->GetSpriteCache()->GetDataID(mpParts) : nullptr)
        std::memcpy(name.data(), id, strnlen(id, name.size() - 1));
    // Field order and widths must match LoadBase exactly: 1+4+1+256+256+12+3+12+2+4+5120+3 bytes
    // make kSaveSize, 5674.
    w.U8(mUpdate);
    w.U32(uint32_t(mInputType));
    w.U8(mPushLatch);
    w.Bytes(name);
    w.Bytes({reinterpret_cast<const uint8_t*>(mHitFName.data()), mHitFName.size()});
    w.U32(uint32_t(mKind));
    w.U32(uint32_t(mID));
    w.U32(uint32_t(mNo));
    w.U8(mForcus);
    w.U8(mShow);
    w.U8(mEnable);
    w.U32(uint32_t(mX));
    w.U32(uint32_t(mY));
    w.U32(mColor);
    w.U8(mEnterSE);
    w.U8(mOncurSE);
    w.U32(uint32_t(mJumpNum));
    for (const auto& row : mJump)
        for (int32_t id : row) w.U32(uint32_t(id));
    w.U8(mPushed);
    w.U8(mInputEnable);
    w.U8(mSEKind);
}

size_t CDIBBaseCtrl::LoadBase(std::span<const uint8_t> in) {
    Trace("CDIBBaseCtrl::LoadBase");
    // The length check up front lets every read below go unchecked.
    if (in.size() < kSaveSize) return 0;
    const uint8_t* p = in.data();
    auto u8 = [&p] { return *p++; };
    auto s32 = [&p] {
        const int32_t v = byteio::S32(p);
        p += 4;
        return v;
    };
    mUpdate = u8() != 0;
    mInputType = s32();
    mPushLatch = u8() != 0;
    std::array<char, 256> parts {};
    // Copying 255 bytes into a zeroed 256-byte array keeps the parts name terminated.
    std::memcpy(parts.data(), p, 255);
    p += 256;
    std::memcpy(mHitFName.data(), p, 255);
    mHitFName[255] = 0;
    p += 256;
    mKind = s32();
    mID = s32();
    mNo = s32();
    mForcus = u8() != 0;
    mShow = u8() != 0;
    mEnable = u8() != 0;
    mX = s32();
    mY = s32();
    mColor = uint32_t(s32());
    mEnterSE = u8() != 0;
    mOncurSE = u8() != 0;
    // Clamped as in Initialize, so a stored count never exceeds the 256 rows.
    mJumpNum = std::clamp(s32(), 0, CtrlParam::kJumpRows);
    for (auto& row : mJump)
        for (int32_t& id : row) id = s32();
    mPushed = u8() != 0;
    mInputEnable = u8() != 0;
    mSEKind = u8();
    // Parts are reloaded last, after every field is read. A failed read leaves mpParts null, but
    // the block still counts as consumed, and kinds continue parsing at the returned kSaveSize.
    SetParts(parts.data());
    return kSaveSize;
}

void CDIBBaseCtrl::Save(std::vector<uint8_t>& out) {
    Trace("CDIBBaseCtrl::Save");
    SaveBase(out);
}

size_t CDIBBaseCtrl::Load(std::span<const uint8_t> in) {
    Trace("CDIBBaseCtrl::Load");
    return LoadBase(in);
}

// ---- setters and queries ------------------------------------------------------------

bool CDIBBaseCtrl::SetParts(const char* fileName) {
    Trace("CDIBBaseCtrl::SetParts");
    CSpriteCache* cache = gpMainWindow->GetSpriteCache();
    if (mpParts) cache->Free(mpParts);
    // The old sprite goes back to the cache before the new read; a null name is read as an empty
    // one.
    mpParts = cache->Read(fileName ? fileName : "");
    return mpParts != nullptr;
}

bool CDIBBaseCtrl::SetHitFName(const char* fileName) {
    Trace("CDIBBaseCtrl::SetHitFName");
    mHitFName.fill(0);
    if (!fileName) return false;
    std::memcpy(mHitFName.data(), fileName, std::min(std::strlen(fileName), mHitFName.size() - 1));
    CFileJoin* data = gpMainWindow->GetFileJoin(0);
    // The name is kept even when the file cannot be opened; the open only checks that file join 0
    // can open it.
    if (!data->Open(mHitFName.data())) return false;
    data->Close();
    return true;
}

void CDIBBaseCtrl::SetShow(bool show) {
    Trace("CDIBBaseCtrl::SetShow");
    mShow = show;
    mUpdate = true;
}

void CDIBBaseCtrl::SetEnable(bool enable) {
    Trace("CDIBBaseCtrl::SetEnable");
    // Only a real change touches the lock; the redraw flag is raised either way.
    if (enable != mEnable) {
        if (mForcus) SetLock(false);  // a press this control holds ends
        mEnable = enable;
    }
    mUpdate = true;
}

void CDIBBaseCtrl::SetPos(int32_t x, int32_t y) {
    Trace("CDIBBaseCtrl::SetPos");
    mX = x;
    mY = y;
    mUpdate = true;
}

void CDIBBaseCtrl::SetColor(uint32_t color) {
    Trace("CDIBBaseCtrl::SetColor");
    mColor = color;
    mUpdate = true;
}

int32_t CDIBBaseCtrl::GetJumpTbl(int32_t row, int32_t direction) {
    Trace("CDIBBaseCtrl::GetJumpTbl");
    if (row < 0 || row >= CtrlParam::kJumpRows || direction < 0 || direction >= CtrlParam::kJumpDirs) return -1;
    return mJump[size_t(row)][size_t(direction)];
}

int32_t CDIBBaseCtrl::GetJumpToCtrlID(int32_t direction) {
    Trace("CDIBBaseCtrl::GetJumpToCtrlID");
    if (direction < 0 || direction >= CtrlParam::kJumpDirs || !mpParent) return -1;
    // Later rows are fallbacks for targets that are hidden.
    for (int32_t row = 0; row < mJumpNum; ++row) {
        const int32_t id = mJump[size_t(row)][size_t(direction)];
        // Example: with mJumpNum 2 and down targets 7 then 9, a hidden control 7 sends focus to 9.
        // Negative IDs are skipped, and no shown target gives -1.
        if (id < 0) continue;
        CDIBBaseCtrl* target = mpParent->GetCtrl(id);
        if (target && target->IsShow()) return id;
    }
    return -1;
}

bool CDIBBaseCtrl::IsHit() {
    Trace("CDIBBaseCtrl::IsHit");
    if (mHitFName[0]) {
        CInput* in = Input();
        // With a hit map, the cursor is on the control when the map number under it equals mNo.
        return in && in->GetHitMapNo(mHitFName.data()) == mNo;
    }
    // Without a hit map, only a control numbered -1 counts as hit.
    return mNo == -1;
}

bool CDIBBaseCtrl::IsHitQuad(const VertexSet& q) {
    Trace("CDIBBaseCtrl::IsHitQuad");
    if (mHitFName[0]) return CDIBBaseCtrl::IsHit();
    CInput* in = Input();
    if (!in) return false;
    // 64-bit products keep the edge cross products from overflowing for large coordinates.
    const int64_t cx = in->cursor.x, cy = in->cursor.y;
    bool inside = true;
    for (int i = 0; i < 4 && inside; ++i) {
        const int j = (i + 1) % 4;
        // The cursor is inside when every edge's cross product is at most 0, edges included. The
        // quad must therefore be convex and wound in the direction that gives non-positive values
        // inside.
        const int64_t cross = int64_t(q.y[j] - q.y[i]) * (cx - q.x[i]) - int64_t(q.x[j] - q.x[i]) * (cy - q.y[i]);
        inside = cross <= 0;
    }
    return (inside ? mNo : -1) == mNo;
}

void CDIBBaseCtrl::AddDirtyQuad(CDIBImage* target, const VertexSet& q) {
    Trace("CDIBBaseCtrl::AddDirtyQuad");
    if (target) {
        // With an image the quad goes to that image's dirty region; otherwise it goes to the back
        // buffer's dirty region for the frame.
        target->AddRGN(q);
        return;
    }
    CBackBuffer* back = gpMainWindow->GetBackBuffer();
    DirtyPoint quad[4];
    for (int i = 0; i < 4; ++i) quad[i] = {q.x[i], q.y[i], q.z[i]};
    back->AddDirtyQuad(quad);
}

bool CDIBBaseCtrl::ReadInts(std::span<const uint8_t> in, size_t& pos, std::span<int32_t> out) {
    Trace("CDIBBaseCtrl::ReadInts");
    // pos is tested first so that in.size() - pos cannot wrap; pos advances only when every value
    // fits.
    if (pos > in.size() || in.size() - pos < out.size() * 4) return false;
    for (int32_t& v : out) {
        v = byteio::S32(in.data() + pos);
        pos += 4;
    }
    return true;
}

// ---- per frame ------------------------------------------------------------------------

void CDIBBaseCtrl::Move() {
    Trace("CDIBBaseCtrl::Move");
    if (mPushLatch) {
        // Activated last frame: pushed for this one frame, no input meanwhile.
        mPushed = true;
        mPushLatch = false;
        return;
    }
    // Cleared before the visibility test, so pushed lasts exactly one frame even if the control is
    // hidden meanwhile.
    mPushed = false;
    if (!mShow) return;
    if (!mInputEnable) {
        // With input disabled, the kind's OnLockInput runs instead of any event handler.
        OnLockInput();
        return;
    }
    CInput* in = Input();
    if (!in) return;
    // While the press lock is held, only the focused control, the one holding the lock, sees
    // input.
    if (!IsLocked() || mForcus) {
        if (in->inputMode == 0) OnKeyInput();
        else OnMouseInput();
    }
    // Stores the mode used this frame; it is also written to the save block.
    mInputType = in->inputMode;
}

void CDIBBaseCtrl::Draw(CDIBImage* target, bool force) {
    Trace("CDIBBaseCtrl::Draw");
    // mUpdate is cleared even when nothing was blitted, so a change is drawn at most once unless
    // the draw is forced.
    if (mUpdate || force) Blt(target);
    mUpdate = false;
}

bool CDIBBaseCtrl::OnKeyInput() {
    Trace("CDIBBaseCtrl::OnKeyInput");
    CInput* in = Input();
    if (!in) return false;
    const auto& k = in->keys;
    // The checks run in this order and only the first match is handled, so Enter wins over the
    // arrows and Tab in the same frame. The arrows and Tab react to key repeat.
    if (k[plat::VK_RETURN].pressTrigger) return OnKeyEnterDown();
    if (k[plat::VK_RETURN].releaseTrigger) return OnKeyEnterUp();
    if (k[plat::VK_UP].repeat) return OnKeyUpBtn();
    if (k[plat::VK_DOWN].repeat) return OnKeyDownBtn();
    if (k[plat::VK_LEFT].repeat) return OnKeyLeftBtn();
    if (k[plat::VK_RIGHT].repeat) return OnKeyRightBtn();
    if (k[plat::VK_TAB].repeat) return OnKeyTabBtn();
    return false;
}

bool CDIBBaseCtrl::OnMouseInput() {
    Trace("CDIBBaseCtrl::OnMouseInput");
    CInput* in = Input();
    if (!in) return false;
    // Button press, then release, then movement: at most one mouse event is handled per frame.
    if (in->keys[plat::VK_LBUTTON].pressTrigger) return OnMouseLBtnDown();
    if (in->keys[plat::VK_LBUTTON].releaseTrigger) return OnMouseLBtnUp();
    if (in->mouseActivity) return OnMouseMove();
    return false;
}

// ---- events ------------------------------------------------------------------------------

bool CDIBBaseCtrl::OnGetForcus() {
    Trace("CDIBBaseCtrl::OnGetForcus");
    // Focus cannot move while the press lock is held, and a control that already has focus gets no
    // second cursor sound.
    if (mForcus || IsLocked()) return false;
    mForcus = true;
    mUpdate = true;
    // No cursor sound while an activation is pending in mPushLatch.
    if (!mPushLatch && mOncurSE) PlaySE(2);
    return true;
}

bool CDIBBaseCtrl::OnKillForcus() {
    Trace("CDIBBaseCtrl::OnKillForcus");
    // A locked control keeps its focus, so a held press cannot lose it.
    if (!mForcus || IsLocked()) return false;
    mForcus = false;
    mUpdate = true;
    return true;
}

bool CDIBBaseCtrl::OnChangeInputType() {
    Trace("CDIBBaseCtrl::OnChangeInputType");
    // Switching between keyboard and mouse drops the press lock and the focus unconditionally,
    // without the lock check of OnKillForcus.
    if (IsLocked()) SetLock(false);
    mForcus = false;
    mUpdate = true;
    return true;
}

void CDIBBaseCtrl::Activate() {
    Trace("CDIBBaseCtrl::Activate");
    // Sound 1 plays for SE kind 0, and sound 0 for any other kind.
    if (mEnterSE) PlaySE(mSEKind == 0 ? 1 : 0);
    SetLock(false);
    // The next Move turns the latch into one frame of mPushed.
    mPushLatch = true;
}

bool CDIBBaseCtrl::OnKeyEnterDown() {
    Trace("CDIBBaseCtrl::OnKeyEnterDown");
    if (!mEnable || !mForcus) return false;
    // Pressing Enter only locks and marks a redraw; activation waits for the release in
    // OnKeyEnterUp.
    SetLock(true);
    mUpdate = true;
    return true;
}

bool CDIBBaseCtrl::OnKeyEnterUp() {
    Trace("CDIBBaseCtrl::OnKeyEnterUp");
    if (!mEnable || !mForcus) return false;
    Activate();
    mUpdate = true;
    return true;
}

bool CDIBBaseCtrl::OnKeyJump(int32_t direction) {
    Trace("CDIBBaseCtrl::OnKeyJump");
    if (!mForcus || !mpParent) return false;
    const int32_t id = GetJumpToCtrlID(direction);
    if (id == -1) return false;
    // The jump goes through the parent's focus request; UpdateForcus later gives the target its
    // focus.
    OnKillForcus();
    mpParent->SetForcusRequest(id);
    return true;
}

bool CDIBBaseCtrl::OnMouseLBtnDown() {
    Trace("CDIBBaseCtrl::OnMouseLBtnDown");
    // A press needs focus, which hovering requests through OnMouseMove, and the cursor on the hit
    // area.
    if (!mEnable || !mForcus || !IsHit()) return false;
    SetLock(true);
    mUpdate = true;
    return true;
}

bool CDIBBaseCtrl::OnMouseLBtnUp() {
    Trace("CDIBBaseCtrl::OnMouseLBtnUp");
    if (!mEnable) return false;
    const bool hit = IsHit();
    // Activate releases the lock before OnKillForcus below, so the focus can be dropped; on a hit,
    // the focus is then asked back through the parent.
    if (mForcus) {
        if (hit) Activate();
        else SetLock(false);  // released outside: the press is cancelled
    }
    OnKillForcus();
    if (hit && mpParent) mpParent->SetForcusRequest(mID);
    return true;
}

bool CDIBBaseCtrl::OnMouseMove() {
    Trace("CDIBBaseCtrl::OnMouseMove");
    CInput* in = Input();
    // During a press, holding the button keeps the state. A move seen without the button ends the
    // press, and focus comes back only if the cursor is on the control.
    if (IsLocked()) {
        if (in && in->keys[plat::VK_LBUTTON].down) {
            mUpdate = true;  // the kinds show the pressed look while the cursor stays on
            return true;
        }
        if (mForcus) SetLock(false);
        OnKillForcus();
        if (IsHit() && mpParent) mpParent->SetForcusRequest(mID);
        return true;
    }
    // Hovering asks the parent for focus, and leaving the hit area drops it.
    if (IsHit()) {
        if (mpParent) mpParent->SetForcusRequest(mID);
    } else {
        OnKillForcus();
    }
    return true;
}
