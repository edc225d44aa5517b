#pragma once
// Hooks to the optional debug monitor library "OVDebug.so" beside the game.
// Each hook is looked up by name just before each call and skipped when the
// library or the export is missing; nothing it returns is used.

#include <cstdint>
#include <string>

#include "platform/Platform.h"

class CDebugMonitor {
public:
    CDebugMonitor();
    ~CDebugMonitor();

    bool Load(const std::string& path);
    bool IsLoaded() const { return mModule.IsLoaded(); }
    void Unload();

    void OVDInitialize(void* window);
    void OVDRelease();
    void OVDOnSnrFileChange(const char* name);
    void OVDOnSnrCmdChange(int32_t position);
    void OVDOnUpdateValue(int32_t index, int32_t value);
    void OVDOnUpdateLayImage(int32_t set, int32_t layer, const char* name, int32_t width, int32_t height,
                             const void* pixels);
    void OVDOnUpdateLayDrawPos(int32_t set, int32_t layer, int32_t x, int32_t y, int32_t z);
    void OVDOnUpdateLayDrawSize(int32_t set, int32_t layer, int32_t width, int32_t height);
    void OVDOnUpdateLayColor(int32_t set, int32_t layer, uint32_t color);
    void OVDOnUpdateLayBlend(int32_t set, int32_t layer, int32_t blend);
    void OVDOnUpdateLayAnti(int32_t set, int32_t layer, int32_t anti);
    void OVDOnUpdateLayActListNo(int32_t set, int32_t layer, int32_t action);
    void OVDOnUpdateLayCamera(int32_t set, int32_t layer, int32_t flag);
    void OVDOnUpdateLayCamBill(int32_t set, int32_t layer, int32_t flag);
    void OVDOnUpdateLayCamXYRate(int32_t set, int32_t layer, int32_t rate);
    void OVDOnUpdateLayCamWRate(int32_t set, int32_t layer, int32_t rate);
    void OVDOnLayOverlap();

private:
    template <typename... Args>
    void Call(const char* name, Args... args) {
        if (!mModule.IsLoaded()) return;
        if (void* fn = mModule.Symbol(name)) reinterpret_cast<void (*)(Args...)>(fn)(args...);
    }

    plat::Module mModule;
};
