// A debug monitor of our own: logs every hook call as one JSON line to the
// file named by OVDEBUG_LOG (nothing when unset). Tests load it beside a game
// to check which hooks the engine calls, and with what.

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <string>

namespace {

// Serializes the open, append and close in Log, so lines from hooks called on different threads
// never interleave.
std::mutex gLock;

// Builds a JSON string literal, with null treated as an empty string. The cast to unsigned char
// keeps bytes of 0x80 and above from comparing as negative and being taken for control bytes.
std::string Quote(const char* s) {
    std::string out = "\"";
    for (const unsigned char* p = reinterpret_cast<const unsigned char*>(s ? s : ""); *p; ++p) {
        if (*p == '"' || *p == '\\') {
            out += '\\';
            out += char(*p);
        } else if (*p < 0x20) {
            char buf[8];
            std::snprintf(buf, sizeof buf, "\\u%04x", *p);
            out += buf;
        } else {
            out += char(*p);  // Shift-JIS bytes pass through unchanged
        }
    }
    return out + "\"";
}

// Reads OVDEBUG_LOG on every call, so an unset or empty value makes each hook a no-op. Opening,
// appending and closing each time puts every line on disk at once. `hook` is written unescaped and
// `args` must already be comma-joined JSON values, so Log("OVDOnUpdateValue", "3,7") writes
// {"hook":"OVDOnUpdateValue","args":[3,7]}.
void Log(const char* hook, const std::string& args) {
    const char* path = std::getenv("OVDEBUG_LOG");
    if (!path || !*path) return;
    // The lock is taken only after the variable is found set, so disabled logging never waits on
    // it.
    std::lock_guard<std::mutex> lock(gLock);
    if (FILE* f = std::fopen(path, "a")) {
        std::fprintf(f, "{\"hook\":\"%s\",\"args\":[%s]}\n", hook, args.c_str());
        std::fclose(f);
    }
}

// Joins decimal values with commas and no brackets; an empty list yields "", which gives
// "args":[].
std::string Ints(std::initializer_list<long long> v) {
    std::string s;
    for (long long x : v) {
        if (!s.empty()) s += ',';
        s += std::to_string(x);
    }
    return s;
}

}  // namespace

extern "C" {

// Default visibility with extern "C" exports each hook under its plain, unmangled name. Only
// whether `window` is null is logged, never the address.
__attribute__((visibility("default"))) void OVDInitialize(void* window) {
    Log("OVDInitialize", window ? "1" : "0");
}
__attribute__((visibility("default"))) void OVDRelease() { Log("OVDRelease", ""); }
__attribute__((visibility("default"))) void OVDOnSnrFileChange(const char* name) {
    Log("OVDOnSnrFileChange", Quote(name));
}
__attribute__((visibility("default"))) void OVDOnSnrCmdChange(int32_t pos) { Log("OVDOnSnrCmdChange", Ints({pos})); }
__attribute__((visibility("default"))) void OVDOnUpdateValue(int32_t index, int32_t value) {
    Log("OVDOnUpdateValue", Ints({index, value}));
}
__attribute__((visibility("default"))) void OVDOnUpdateLayImage(int32_t set, int32_t layer, const char* name,
                                                                int32_t w, int32_t h, const void* pixels) {
    // Arguments are logged in the order set, layer, name, w, h, then 1 or 0 for whether `pixels`
    // is non-null; the pixel data itself is never read.
    Log("OVDOnUpdateLayImage", Ints({set, layer}) + "," + Quote(name) + "," + Ints({w, h, pixels ? 1 : 0}));
}
__attribute__((visibility("default"))) void OVDOnUpdateLayDrawPos(int32_t set, int32_t layer, int32_t x, int32_t y,
                                                                  int32_t z) {
    Log("OVDOnUpdateLayDrawPos", Ints({set, layer, x, y, z}));
}
__attribute__((visibility("default"))) void OVDOnUpdateLayDrawSize(int32_t set, int32_t layer, int32_t w, int32_t h) {
    Log("OVDOnUpdateLayDrawSize", Ints({set, layer, w, h}));
}
__attribute__((visibility("default"))) void OVDOnUpdateLayColor(int32_t set, int32_t layer, uint32_t color) {
    // The unsigned color goes through long long, so 0xFFFFFFFF logs as 4294967295 rather than as a
    // negative number.
    Log("OVDOnUpdateLayColor", Ints({set, layer, (long long)color}));
}
__attribute__((visibility("default"))) void OVDOnUpdateLayBlend(int32_t set, int32_t layer, int32_t v) {
    Log("OVDOnUpdateLayBlend", Ints({set, layer, v}));
}
__attribute__((visibility("default"))) void OVDOnUpdateLayAnti(int32_t set, int32_t layer, int32_t v) {
    Log("OVDOnUpdateLayAnti", Ints({set, layer, v}));
}
__attribute__((visibility("default"))) void OVDOnUpdateLayActListNo(int32_t set, int32_t layer, int32_t v) {
    Log("OVDOnUpdateLayActListNo", Ints({set, layer, v}));
}
__attribute__((visibility("default"))) void OVDOnUpdateLayCamera(int32_t set, int32_t layer, int32_t v) {
    Log("OVDOnUpdateLayCamera", Ints({set, layer, v}));
}
__attribute__((visibility("default"))) void OVDOnUpdateLayCamBill(int32_t set, int32_t layer, int32_t v) {
    Log("OVDOnUpdateLayCamBill", Ints({set, layer, v}));
}
__attribute__((visibility("default"))) void OVDOnUpdateLayCamXYRate(int32_t set, int32_t layer, int32_t v) {
    Log("OVDOnUpdateLayCamXYRate", Ints({set, layer, v}));
}
__attribute__((visibility("default"))) void OVDOnUpdateLayCamWRate(int32_t set, int32_t layer, int32_t v) {
    Log("OVDOnUpdateLayCamWRate", Ints({set, layer, v}));
}
// Takes no arguments, so its line carries an empty args array.
__attribute__((visibility("default"))) void OVDOnLayOverlap() { Log("OVDOnLayOverlap", ""); }

}  // extern "C"
