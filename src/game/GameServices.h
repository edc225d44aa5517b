#pragma once
// The sprite cache that controls borrow their pictures from: the main
// window's, unless a test installs its own here.

class CSpriteCache;

CSpriteCache* GetGameSpriteCache();
void SetGameSpriteCache(CSpriteCache* cache);
