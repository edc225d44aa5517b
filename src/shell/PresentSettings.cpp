/*
 * Maps the MainWindow section of a profile onto plat::PresentSettings. Each value is lower-cased,
 * so "SHARP" and "sharp" match, and any value other than the recognised words leaves that field as
 * the struct sets it.
 */
#include "shell/PresentSettings.h"

#include <algorithm>
#include <cctype>

#include "base/Trace.h"
#include "platform/Profile.h"

namespace {
std::string Lower(std::string s) {
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    return s;
}
}  // namespace

plat::PresentSettings ReadPresentSettings(const plat::Profile& profile) {
    Trace("ReadPresentSettings");
    plat::PresentSettings s;
    const std::string scaling = Lower(profile.GetString("MainWindow", "Scaling", "smooth"));
    if (scaling == "sharp") s.smooth = false;
    const std::string path = Lower(profile.GetString("MainWindow", "Present", "auto"));
    if (path == "framebuffer") s.path = plat::PresentPath::Framebuffer;
    else if (path == "accelerated") s.path = plat::PresentPath::Accelerated;
    return s;
}
