#pragma once
// What the web page's entry (app/WebMain.cpp) asks of the page around the
// engine: the frame callback that stands in for the desktop's loop, where the
// player's files go, and the end of the run. Only the web build has it.

#include <string>

namespace plat::web {

// One pass of the engine's loop; false once the loop has ended.
using FrameStep = bool (*)();

// Calls `step` from the browser's frame callback until it returns false,
// then `done` once. On the virtual clock (--fixed-step) several passes run in
// one callback, as many as fit in a share of the frame, since no pass waits.
// When the player leaves the page (closes it, goes elsewhere), the run is
// asked to end as a quit signal asks it on the desktop, and the passes to its
// end are made at once, `done` included, while the page still may keep what
// they write. Returns at once: the browser owns the loop.
void RunFrames(FrameStep step, void (*done)());

// Files written whole under `folder` are kept in the browser's storage
// (saves, settings) and come back on the next visit; those under
// `downloads` are handed to the player as downloads (screenshots).
void KeepFiles(const std::string& folder, const std::string& downloads);

// Tells the page the run has ended with `exitCode`.
void ReportExit(int exitCode);

}  // namespace plat::web
