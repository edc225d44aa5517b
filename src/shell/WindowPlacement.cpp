#include "shell/WindowPlacement.h"

#include <algorithm>

#include "base/Trace.h"
#include "platform/Desktop.h"
#include "shell/MainWindow.h"
#include "shell/WindowIcon.h"

namespace {

constexpr int32_t kW = 800, kH = 600;
// Visible part of the title bar that keeps a window reachable.
constexpr int32_t kGripW = 96, kGripH = 24;

int64_t Overlap(int32_t a0, int32_t a1, int32_t b0, int32_t b1) {
    return std::max<int64_t>(0, int64_t(std::min(a1, b1)) - int64_t(std::max(a0, b0)));
}

}  // namespace

WindowPlacement PlaceWindow(const std::vector<plat::Rect>& workAreas, const int32_t* pos, const int32_t* size,
                            int32_t frameW, int32_t frameH) {
    Trace("PlaceWindow");
    plat::Rect main {0, 0, kW + frameW, kH + frameH};
    if (!workAreas.empty()) main = workAreas.front();
    const int32_t areaW = std::max(1, main.right - main.left), areaH = std::max(1, main.bottom - main.top);
    WindowPlacement p;
    // The largest whole multiple whose outer size fits nine tenths of the work
    // area; 1 when even that does not fit (the window may then reach past it).
    int32_t scale = 1;
    while (int64_t(kW) * (scale + 1) + frameW <= int64_t(areaW) * 9 / 10 &&
           int64_t(kH) * (scale + 1) + frameH <= int64_t(areaH) * 9 / 10)
        ++scale;
    p.width = kW * scale;
    p.height = kH * scale;
    // A saved size counts when it fits the work area; its width decides, the
    // height follows at 4:3.
    if (size && size[0] >= kW / 2 && size[0] + frameW <= areaW && size[0] * 3 / 4 + frameH <= areaH) {
        p.width = size[0] / 4 * 4;
        p.height = p.width * 3 / 4;
    }
    p.x = main.left + (areaW - (p.width + frameW)) / 2;
    p.y = main.top + (areaH - (p.height + frameH)) / 2;
    if (pos) {
        // The saved corner counts when enough of the title bar lands on some work area.
        for (const plat::Rect& a : workAreas) {
            const int32_t x = pos[0], y = pos[1];
            if (x < -(1 << 20) || x > (1 << 20) || y < -(1 << 20) || y > (1 << 20)) break;
            if (Overlap(x, x + p.width + frameW, a.left, a.right) >= kGripW &&
                Overlap(y, y + kGripH, a.top, a.bottom) >= kGripH) {
                p.x = x;
                p.y = y;
                break;
            }
        }
    }
    return p;
}

// Creates the window hidden at 800 × 600 to learn its frame, then gives it
// its place (see PlaceWindow) and size, and its icon. Returns the windowed
// outer rectangle; false without a window.
bool PlaceMainWindow(const plat::DisplayMode& desktop, const int32_t* pos, const int32_t* size, CFileJoin* data,
                     plat::Rect& placed) {
    Trace("PlaceMainWindow");
    std::vector<plat::Rect> areas = plat::GetWorkAreas();
    if (areas.empty()) areas.push_back({0, 0, desktop.width, desktop.height});
    const plat::Rect& main = areas.front();
    if (!plat::CreateMainWindow(CMainWindow::kCaption, main.left + (main.right - main.left - 800) / 2,
                                main.top + (main.bottom - main.top - 600) / 2, 800, 600))
        return false;
    int cw = 800, ch = 600;
    plat::GetMainWindowClientSize(cw, ch);
    const plat::Rect outer = plat::GetMainWindowRect();
    const int32_t frameW = std::max(0, (outer.right - outer.left) - cw);
    const int32_t frameH = std::max(0, (outer.bottom - outer.top) - ch);
    const WindowPlacement place = PlaceWindow(areas, pos, size, frameW, frameH);
    plat::SetMainWindowClientSize(place.width, place.height);
    plat::MoveMainWindow(place.x, place.y);
    placed = plat::GetMainWindowRect();
    const CursorImage icon = ChooseWindowIcon(data);
    if (!plat::SetMainWindowIcon(icon.pixels.data(), icon.width, icon.height)) Trace("PlaceMainWindow: no icon");
    return true;
}
