#include "app/DisplayPlatform.h"

#include <gtest/gtest.h>

namespace {

struct PlatformCase {
    const char* Name;
    TDisplayEnvironment Environment;
    std::vector<std::string> Arguments;
    std::string Chosen;
};

void PrintTo(const PlatformCase& c, std::ostream* out)
{
    *out << c.Name;
}

class DisplayPlatform : public ::testing::TestWithParam<PlatformCase> {};

TEST_P(DisplayPlatform, WaylandRunsThroughXWaylandUnlessAPlatformWasChosen)
{
    const PlatformCase& c = GetParam();
    EXPECT_EQ(ChooseDisplayPlatform(c.Environment, c.Arguments), c.Chosen);
}

INSTANTIATE_TEST_SUITE_P(
    Viewer, DisplayPlatform,
    ::testing::Values(PlatformCase{"X11", {"", "", ":0"}, {"pellimar"}, ""},
                      PlatformCase{"WaylandWithXWayland", {"", "wayland-0", ":0"}, {"pellimar"}, "xcb"},
                      PlatformCase{"WaylandAlone", {"", "wayland-0", ""}, {"pellimar"}, ""},
                      PlatformCase{"ChosenInTheEnvironment", {"wayland", "wayland-0", ":0"}, {"pellimar"}, ""},
                      PlatformCase{
                          "ChosenOnTheCommandLine", {"", "wayland-0", ":0"}, {"pellimar", "-platform", "wayland"}, ""},
                      PlatformCase{"NoDisplayAtAll", {"", "", ""}, {"pellimar"}, ""}),
    [](const auto& info) { return std::string(info.param.Name); });

}  // namespace
