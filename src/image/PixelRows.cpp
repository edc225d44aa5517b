/*
 * Chooses the row-loop table the surface uses. BestSimd probes for AVX2 once, and Rows() stores
 * the best table in an atomic pointer on first use. ForceSimd may replace that pointer, but an
 * unsupported level leaves it unchanged.
 */
#include "image/PixelRows.h"

#include <atomic>

#include "platform/Cpu.h"

namespace pix {
namespace {

std::atomic<const RowOps*> gRows{nullptr};

}  // namespace

Simd BestSimd() {
    static const Simd best = plat::CpuHasAvx2() ? Simd::Avx2 : Simd::Sse2;
    return best;
}

const RowOps* RowsFor(Simd level) {
    switch (level) {
    case Simd::Scalar: return &ScalarRows();
    case Simd::Sse2: return &Sse2Rows();
    case Simd::Avx2: return BestSimd() == Simd::Avx2 ? &Avx2Rows() : nullptr;
    }
    return nullptr;
}

const RowOps& Rows() {
    const RowOps* r = gRows.load(std::memory_order_acquire);
    // Racing first calls all compute the same table, so a repeated store changes nothing.
    if (!r) {
        r = RowsFor(BestSimd());
        gRows.store(r, std::memory_order_release);
    }
    return *r;
}

void ForceSimd(Simd level) {
    if (const RowOps* r = RowsFor(level)) gRows.store(r, std::memory_order_release);
}

}  // namespace pix
