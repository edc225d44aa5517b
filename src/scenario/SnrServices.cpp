#include "scenario/SnrServices.h"

#include <memory>

#include "resource/FileJoin.h"
#include "resource/SpriteCache.h"
#include "save/SaveData.h"
#include "shell/MainWindow.h"
#include "base/Trace.h"

namespace {

struct Services {
    CSaveData* saveOverride = nullptr;
    CSpriteCache* cacheOverride = nullptr;
    // Built-in objects, made for one MGD archive of one main window.
    const CMainWindow* owner = nullptr;
    const CFileJoin* archive = nullptr;
    std::unique_ptr<CSpriteCache> cache;
    std::unique_ptr<CSaveData> saveData;
    ~Services();
};

void ReleaseBuiltIn(Services& s, bool cacheAlive);

Services::~Services() { ReleaseBuiltIn(*this, false); }

Services& Get() {
    static Services s;
    return s;
}

// `cacheAlive`: the cache the save data lends its pictures from still exists.
// When it may not (its main window is gone), the pictures are only dropped.
void ReleaseBuiltIn(Services& s, bool cacheAlive) {
    if (s.saveData && !cacheAlive) s.saveData->SetSpriteCache(s.cache.get());
    // The save data gives its pictures back to the cache, so it goes first.
    s.saveData.reset();
    s.cache.reset();
    s.owner = nullptr;
    s.archive = nullptr;
}

// Makes (or remakes, when the main window changed) the built-in objects. The
// main window's sprite cache is used once it has one.
void Ensure(Services& s) {
    const CFileJoin* archive = gpMainWindow ? gpMainWindow->GetFileJoin(1) : nullptr;
    if (s.saveData && s.owner == gpMainWindow && s.archive == archive) return;
    Trace("SnrServices::Ensure");
    ReleaseBuiltIn(s, false);
    s.owner = gpMainWindow;
    s.archive = archive;
    CSpriteCache* cache = gpMainWindow ? gpMainWindow->GetSpriteCache() : nullptr;
    if (!cache) {
        s.cache = std::make_unique<CSpriteCache>();
        s.cache->Initialize(const_cast<CFileJoin*>(archive));
        cache = s.cache.get();
    }
    s.saveData = std::make_unique<CSaveData>();
    s.saveData->SetSpriteCache(s.cacheOverride ? s.cacheOverride : cache);
    // Without a main window (tools, tests of single parts) there are no
    // files to read settings from; the defaults stand.
    if (gpMainWindow) s.saveData->Initialize();
}

}  // namespace

CSaveData* GetSnrSaveData() {
    Services& s = Get();
    if (s.saveOverride) return s.saveOverride;
    Ensure(s);
    return s.saveData.get();
}

CSpriteCache* GetSnrSpriteCache() {
    Services& s = Get();
    if (s.cacheOverride) return s.cacheOverride;
    if (gpMainWindow && gpMainWindow->GetSpriteCache()) return gpMainWindow->GetSpriteCache();
    Ensure(s);
    return s.cache.get();
}

void SetSnrServices(CSaveData* saveData, CSpriteCache* cache) {
    Trace("SetSnrServices");
    Services& s = Get();
    s.saveOverride = saveData;
    s.cacheOverride = cache;
}

void ReleaseSnrServices() {
    Trace("ReleaseSnrServices");
    ReleaseBuiltIn(Get(), true);
}
