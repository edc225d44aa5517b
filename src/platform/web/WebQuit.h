#pragma once
// Internal to the web backend: the page going away is the web's quit request
// (QuitSignal.h), as a signal is on the desktop.

namespace plat::web {

// From now on QuitRequested() is true.
void RequestQuit();

}  // namespace plat::web
