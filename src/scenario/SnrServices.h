#pragma once
// The engine-wide objects the scenario engine works with: the save data (the
// 2000 value variables, the 256 string variables, the image slots, the
// scenario name, the replay flag and the settings) and the sprite cache.
//
// The sprite cache is the main window's. The save data will be too; until the
// main window owns one, it is made here on first use and kept for the life of
// that main window (as is a cache over the MGD archive when there is no main
// window cache). Tests may install their own with SetSnrServices.

class CSaveData;
class CSpriteCache;

CSaveData* GetSnrSaveData();
CSpriteCache* GetSnrSpriteCache();
// Installs objects owned by the caller (null: back to the built-in ones).
void SetSnrServices(CSaveData* saveData, CSpriteCache* cache);
// Deletes the built-in objects (pictures go back to the cache first).
void ReleaseSnrServices();
