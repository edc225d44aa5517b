#pragma once
// The sprite cache that controls borrow their pictures from. The main window
// will own it; until it does, the owner of a cache installs it here (null:
// none, and controls cannot read their parts images).

class CSpriteCache;

CSpriteCache* GetGameSpriteCache();
void SetGameSpriteCache(CSpriteCache* cache);
