#pragma once
// Small pieces the screens of this folder share: marking a drawn quad as
// changed.

#include <cstdint>

#include "game/BackBuffer.h"
#include "image/VertexSet.h"
#include "shell/MainWindow.h"

namespace screens {

// The back buffer redraws the box of the quad drawn with `q`.
inline void AddDirty(const VertexSet& q) {
    DirtyPoint quad[4];
    for (int i = 0; i < 4; ++i) quad[i] = {q.x[i], q.y[i], q.z[i]};
    gpMainWindow->GetBackBuffer()->AddDirtyQuad(quad);
}

}  // namespace screens
