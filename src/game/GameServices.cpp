#include "game/GameServices.h"

#include "shell/MainWindow.h"

namespace {
CSpriteCache* gSpriteCache = nullptr;
}

// An installed cache (tests) wins; otherwise the main window's.
CSpriteCache* GetGameSpriteCache() {
    if (gSpriteCache) return gSpriteCache;
    return gpMainWindow ? gpMainWindow->GetSpriteCache() : nullptr;
}
void SetGameSpriteCache(CSpriteCache* cache) { gSpriteCache = cache; }
