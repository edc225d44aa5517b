// In builds for processors without AVX2 (WebAssembly), in place of
// PixelRowsAvx2.cpp: the AVX2 set is never chosen there (the processor
// reports none), so it names the SSE2 set.

#include "image/PixelRows.h"

namespace pix {

const RowOps& Avx2Rows() { return Sse2Rows(); }

}  // namespace pix
