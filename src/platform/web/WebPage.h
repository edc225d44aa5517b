#pragma once
// Internal to the web backend: the page's side (library.js), called from C++.
// Pictures and cursors go over as straight RGBA bytes, rows top-down.

#include <cstdint>

extern "C" {

// Installs the page's input listeners; with `quiet`, focus and visibility are
// not reported and boxes do not open (scripted runs).
void novel_web_init(int quiet);
// Copies `count` rectangles (left, top, right, bottom) of the picture to the
// canvas.
void novel_web_present(const uint8_t* rgba, int width, int height, const int32_t* rects, int count);
void novel_web_set_title(const char* text);
void novel_web_set_smooth(int smooth);
// Cursors: a handle (> 0) for a system cursor 0..15 of the engine's table or
// a colour picture; 0 when refused.
int novel_web_system_cursor(int id);
int novel_web_color_cursor(const uint8_t* rgba, int width, int height, int hotX, int hotY);
void novel_web_show_cursor(int handle);
int novel_web_set_icon(const uint8_t* rgba, int width, int height);
// A page dialog: 1 yes (or OK), 0 no.
int novel_web_dialog(const char* text, const char* caption, int question);
int novel_web_fullscreen(int on);
int novel_web_is_fullscreen();
// Sizes in CSS pixels: [0] width, [1] height.
void novel_web_canvas_size(int32_t* size);
void novel_web_screen_size(int32_t* size);
int novel_web_hidden();
void novel_web_hold_wake(int hold);
// Game controllers in the standard layout: for each, ten values (south, east,
// up, down, left, right, left shoulder, right shoulder as 0/1; left stick x
// and y as -32768..32767). The number of controllers, at most `max`.
int novel_web_read_pads(int32_t* values, int max);
// Files: keeps a lasting copy, drops it, or offers the file as a download.
void novel_web_keep_file(const char* path);
void novel_web_drop_file(const char* path);
void novel_web_download_file(const char* path);
void novel_web_exit(int code);
// Calls `leave` when the page is hidden for good (pagehide).
void novel_web_on_leave(void (*leave)());
// Milliseconds since the page began loading.
double novel_web_page_time();
// The sound output: starts the page's player over a ring of `frames` stereo
// 16-bit frames at `ring` in memory; `positions` (two 32-bit words) holds the
// frames written (ours) and the frames played (the page's). False without
// Web Audio.
int novel_web_audio_start(int16_t* ring, int frames, int32_t* positions, int rate);
void novel_web_audio_stop();
}
