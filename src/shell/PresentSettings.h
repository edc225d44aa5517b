#pragma once
// The presentation settings of "Novel.ini" section "MainWindow":
//   Scaling=sharp|smooth            nearest or linear scaling of the picture
//   Present=auto|framebuffer|accelerated   how frames reach the screen
// Unknown values keep the defaults (smooth, auto).

#include <string>

#include "platform/Platform.h"
#include "platform/Profile.h"

plat::PresentSettings ReadPresentSettings(const plat::Profile& profile);
