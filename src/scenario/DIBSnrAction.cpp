#include "scenario/DIBSnrAction.h"

#include <algorithm>
#include <cstring>

#include "image/DIBCamera.h"
#include "image/DIBImage.h"
#include "image/VertexSet.h"
#include "resource/ByteIO.h"
#include "shell/Trace.h"

namespace {

int16_t Clamp16(int64_t v) { return int16_t(std::clamp<int64_t>(v, -32768, 32767)); }

}  // namespace

CDIBSnrAction::CDIBSnrAction() { Trace("CDIBSnrAction::CDIBSnrAction"); }

CDIBSnrAction::~CDIBSnrAction() { Trace("CDIBSnrAction::~CDIBSnrAction"); }

bool CDIBSnrAction::Initialize() {
    Trace("CDIBSnrAction::Initialize");
    return true;
}

void CDIBSnrAction::Release() {
    Trace("CDIBSnrAction::Release");
    mActive = mPlaying = mUpdated = mStarted = mStopped = mSkip = false;
    mType = 0;
    mParam.fill(0);
    mKindBlock.fill(0);
}

size_t CDIBSnrAction::KindBlockSize(int32_t type) {
    switch (type) {
    case 1: return 8;        // time, turns done
    case 2: return 4;        // time along the path
    case 3: return 12;       // wave phase, fade-in, fade-out
    case 4: return 4 + 64;   // zero, drop picture name
    default: return 0;       // none, fire
    }
}

uint8_t* CDIBSnrAction::Save(std::span<uint8_t> dest) const {
    Trace("CDIBSnrAction::Save");
    const size_t block = KindBlockSize(mType);
    if (dest.size() < kRecordHead + block) return nullptr;
    uint8_t* p = dest.data();
    p[0] = mActive;
    p[1] = mPlaying;
    byteio::Put32(p + 2, uint32_t(mType));
    p[6] = mUpdated;
    p[7] = mStarted;
    p[8] = mStopped;
    for (int i = 0; i < kParamCount; ++i) byteio::Put32(p + 9 + 4 * i, uint32_t(mParam[size_t(i)]));
    if (block) std::memcpy(p + kRecordHead, mKindBlock.data(), block);
    return p + kRecordHead + block;
}

const uint8_t* CDIBSnrAction::Load(std::span<const uint8_t> src) {
    Trace("CDIBSnrAction::Load");
    Release();
    if (src.size() < kRecordHead) return nullptr;
    const uint8_t* p = src.data();
    const int32_t type = byteio::S32(p + 2);
    if (type < 0 || type > 5) return nullptr;  // not a record this engine writes
    const size_t block = KindBlockSize(type);
    if (src.size() < kRecordHead + block) return nullptr;
    mActive = p[0] != 0;
    mPlaying = p[1] != 0;
    mType = type;
    mUpdated = p[6] != 0;
    mStarted = p[7] != 0;
    mStopped = p[8] != 0;
    for (int i = 0; i < kParamCount; ++i) mParam[size_t(i)] = byteio::S32(p + 9 + 4 * i);
    if (block) std::memcpy(mKindBlock.data(), p + kRecordHead, block);
    return p + kRecordHead + block;
}

bool CDIBSnrAction::Setup(std::span<const int32_t> record) {
    Trace("CDIBSnrAction::Setup");
    Release();
    if (record.empty()) return false;
    const int32_t type = record[0];
    if (type < 1 || type > 5) return false;
    mType = type;
    std::copy_n(record.begin(), std::min<size_t>(record.size(), kParamCount), mParam.begin());
    return true;
}

void CDIBSnrAction::Play() {
    Trace("CDIBSnrAction::Play");
    mPlaying = true;
    mActive = true;
    mStarted = false;
}

void CDIBSnrAction::Stop() {
    Trace("CDIBSnrAction::Stop");
    mPlaying = false;
    mActive = true;
    mStopped = false;
}

void CDIBSnrAction::Move(bool skip) {
    Trace("CDIBSnrAction::Move");
    if (!mActive) return;
    mSkip = skip;
    mUpdated = false;
    if (mPlaying) {
        mStarted = true;
    } else {
        mStopped = true;
        mActive = false;
    }
}

void CDIBSnrAction::Draw(const SnrActionDraw& request) {
    Trace("CDIBSnrAction::Draw");
    VertexSet quad;
    PlainQuad(request, quad);
    DrawQuad(request, quad);
}

void CDIBSnrAction::PlainQuad(const SnrActionDraw& r, VertexSet& q) {
    const int64_t x0 = r.x, y0 = r.y, x1 = int64_t(r.x) + r.w - 1, y1 = int64_t(r.y) + r.h - 1;
    q.x[0] = q.x[3] = Clamp16(x0);
    q.x[1] = q.x[2] = Clamp16(x1);
    q.y[0] = q.y[1] = Clamp16(y0);
    q.y[2] = q.y[3] = Clamp16(y1);
    for (int i = 0; i < 4; ++i) q.z[i] = Clamp16(r.z);
    const int W = r.image ? r.image->GetWidth() : 0, H = r.image ? r.image->GetHeight() : 0;
    q.u[0] = q.u[3] = 0;
    q.u[1] = q.u[2] = Clamp16(W - 1);
    q.v[0] = q.v[1] = 0;
    q.v[2] = q.v[3] = Clamp16(H - 1);
    q.value = r.color;
}

void CDIBSnrAction::DrawQuad(const SnrActionDraw& r, VertexSet& q) {
    if (!r.image || !r.dest) return;
    if (r.camera) r.camera->Transform(&q, 1);
    if (r.blend)
        r.image->StretchBltBlend(r.dest, q, r.anti);
    else if (r.color == 0xFFFFFFFF)
        r.image->StretchBltCopy(r.dest, q, false);
    else
        r.image->StretchBltFast(r.dest, q, false);
}
