#pragma once
// The engine-wide objects the scenario engine works with: the save data (the
// 2000 value variables, the 256 string variables, the image slots, the
// scenario name, the replay flag and the settings) and the sprite cache.
//
// The main window will own both. Until it does, one of each is made here on
// first use (the cache over the main window's MGD archive) and kept for the
// life of that main window; tests install their own with SetSnrServices.

class CSaveData;
class CSpriteCache;

CSaveData* GetSnrSaveData();
CSpriteCache* GetSnrSpriteCache();
// Installs objects owned by the caller (null: back to the built-in ones).
void SetSnrServices(CSaveData* saveData, CSpriteCache* cache);
// Deletes the built-in objects (pictures go back to the cache first).
void ReleaseSnrServices();
