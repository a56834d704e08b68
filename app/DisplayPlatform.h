#pragma once
// The Qt platform the program runs on. Under a Wayland session a window
// cannot place itself: the navigator would ignore its stored place and the
// main window its own. Where XWayland runs beside it (DISPLAY is set as
// well as WAYLAND_DISPLAY) the program runs on X11 instead, so that places
// work as designed, unless the user chose a platform.

#include <string>
#include <vector>

struct TDisplayEnvironment {
    std::string QtPlatform;      // QT_QPA_PLATFORM
    std::string WaylandDisplay;  // WAYLAND_DISPLAY
    std::string Display;         // DISPLAY
};

// "xcb", or empty to leave the choice to Qt. `arguments` are the program's,
// where Qt reads "-platform".
std::string ChooseDisplayPlatform(const TDisplayEnvironment& environment, const std::vector<std::string>& arguments);
