#include "app/DisplayPlatform.h"

#include <algorithm>

std::string ChooseDisplayPlatform(const TDisplayEnvironment& environment, const std::vector<std::string>& arguments)
{
    const bool chosen = !environment.QtPlatform.empty() ||
                        std::any_of(arguments.begin(), arguments.end(),
                                    [](const std::string& a) { return a == "-platform" || a == "--platform"; });
    if (chosen || environment.WaylandDisplay.empty() || environment.Display.empty())
        return {};
    return "xcb";
}
