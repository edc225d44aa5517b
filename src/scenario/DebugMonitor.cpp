/*
 * Passes the engine's debug events to the optional monitor library. Load opens the library at a
 * given path and announces it, and each OVD method traces its own name before forwarding its
 * arguments unchanged to the library export of the same name through Call. Call checks that the
 * module is loaded and looks the export up again on every call. Hooks called before Load, after a
 * failed Load, or whose export is absent therefore do nothing. The argument types written at each
 * call site fix the function type the export is called as, so they must match the library's own
 * signatures.
 */
#include "scenario/DebugMonitor.h"

#include "base/Trace.h"

CDebugMonitor::CDebugMonitor() { Trace("CDebugMonitor::CDebugMonitor"); }
CDebugMonitor::~CDebugMonitor() { Trace("CDebugMonitor::~CDebugMonitor"); }

bool CDebugMonitor::Load(const std::string& path) {
    Trace("CDebugMonitor::Load");
    // An empty path is refused before any load is tried. A failed load returns false without
    // writing to the trace or to standard error.
    if (path.empty() || !mModule.Load(path)) return false;
    // Native code runs in the engine from here on: the trace and the
    // standard error name the file.
    const std::string line = "CDebugMonitor::Load " + path;
    Trace(line.c_str());
    // This goes to standard error as well as the trace, so the message also appears in runs where
    // tracing is off.
    plat::PrintError("novel: debug monitor " + path);
    return true;
}

void CDebugMonitor::Unload() {
    Trace("CDebugMonitor::Unload");
    mModule.Unload();
}

void CDebugMonitor::OVDInitialize(void* window) {
    Trace("CDebugMonitor::OVDInitialize");
    // The window handle is passed through as an untyped pointer; the library has to know what it
    // points to.
    Call("OVDInitialize", window);
}
void CDebugMonitor::OVDRelease() {
    Trace("CDebugMonitor::OVDRelease");
    Call("OVDRelease");
}
void CDebugMonitor::OVDOnSnrFileChange(const char* name) {
    Trace("CDebugMonitor::OVDOnSnrFileChange");
    Call("OVDOnSnrFileChange", name);
}
void CDebugMonitor::OVDOnSnrCmdChange(int32_t position) {
    Trace("CDebugMonitor::OVDOnSnrCmdChange");
    Call("OVDOnSnrCmdChange", position);
}
void CDebugMonitor::OVDOnUpdateValue(int32_t index, int32_t value) {
    Trace("CDebugMonitor::OVDOnUpdateValue");
    Call("OVDOnUpdateValue", index, value);
}
void CDebugMonitor::OVDOnUpdateLayImage(int32_t set, int32_t layer, const char* name, int32_t width,
                                        int32_t height, const void* pixels) {
    Trace("CDebugMonitor::OVDOnUpdateLayImage");
    // A null name becomes an empty string, so the export never receives a null text pointer;
    // width, height and pixels are passed as they come.
    Call("OVDOnUpdateLayImage", set, layer, name ? name : "", width, height, pixels);
}
void CDebugMonitor::OVDOnUpdateLayDrawPos(int32_t set, int32_t layer, int32_t x, int32_t y, int32_t z) {
    Trace("CDebugMonitor::OVDOnUpdateLayDrawPos");
    Call("OVDOnUpdateLayDrawPos", set, layer, x, y, z);
}
void CDebugMonitor::OVDOnUpdateLayDrawSize(int32_t set, int32_t layer, int32_t width, int32_t height) {
    Trace("CDebugMonitor::OVDOnUpdateLayDrawSize");
    Call("OVDOnUpdateLayDrawSize", set, layer, width, height);
}
// The colour is the only unsigned argument among the layer hooks, so this export is called as
// taking two int32_t and one uint32_t.
void CDebugMonitor::OVDOnUpdateLayColor(int32_t set, int32_t layer, uint32_t color) {
    Trace("CDebugMonitor::OVDOnUpdateLayColor");
    Call("OVDOnUpdateLayColor", set, layer, color);
}
void CDebugMonitor::OVDOnUpdateLayBlend(int32_t set, int32_t layer, int32_t blend) {
    Trace("CDebugMonitor::OVDOnUpdateLayBlend");
    Call("OVDOnUpdateLayBlend", set, layer, blend);
}
void CDebugMonitor::OVDOnUpdateLayAnti(int32_t set, int32_t layer, int32_t anti) {
    Trace("CDebugMonitor::OVDOnUpdateLayAnti");
    Call("OVDOnUpdateLayAnti", set, layer, anti);
}
void CDebugMonitor::OVDOnUpdateLayActListNo(int32_t set, int32_t layer, int32_t action) {
    Trace("CDebugMonitor::OVDOnUpdateLayActListNo");
    Call("OVDOnUpdateLayActListNo", set, layer, action);
}
void CDebugMonitor::OVDOnUpdateLayCamera(int32_t set, int32_t layer, int32_t flag) {
    Trace("CDebugMonitor::OVDOnUpdateLayCamera");
    Call("OVDOnUpdateLayCamera", set, layer, flag);
}
void CDebugMonitor::OVDOnUpdateLayCamBill(int32_t set, int32_t layer, int32_t flag) {
    Trace("CDebugMonitor::OVDOnUpdateLayCamBill");
    Call("OVDOnUpdateLayCamBill", set, layer, flag);
}
void CDebugMonitor::OVDOnUpdateLayCamXYRate(int32_t set, int32_t layer, int32_t rate) {
    Trace("CDebugMonitor::OVDOnUpdateLayCamXYRate");
    Call("OVDOnUpdateLayCamXYRate", set, layer, rate);
}
void CDebugMonitor::OVDOnUpdateLayCamWRate(int32_t set, int32_t layer, int32_t rate) {
    Trace("CDebugMonitor::OVDOnUpdateLayCamWRate");
    Call("OVDOnUpdateLayCamWRate", set, layer, rate);
}
void CDebugMonitor::OVDOnLayOverlap() {
    Trace("CDebugMonitor::OVDOnLayOverlap");
    Call("OVDOnLayOverlap");
}
