#include "game/GameServices.h"

namespace {
CSpriteCache* gSpriteCache = nullptr;
}

CSpriteCache* GetGameSpriteCache() { return gSpriteCache; }
void SetGameSpriteCache(CSpriteCache* cache) { gSpriteCache = cache; }
