// The photo view's arithmetic: fitting scales held as 32-bit floats and
// truncated sizes, zoom steps and panning steps rounded half to even.

#include "app/ZoomLayout.h"

#include <gtest/gtest.h>

void PrintTo(const TViewSize& size, std::ostream* out)
{
    *out << size.Width << " x " << size.Height;
}

namespace {

struct LayoutCase {
    int windowWidth, windowHeight, photoWidth, photoHeight;
    TZoomMode mode;
    bool fullScreen;
    TViewSize expected;
};

class Layout : public ::testing::TestWithParam<LayoutCase> {};

TEST_P(Layout, ViewSize)
{
    const LayoutCase& c = GetParam();
    const float s = LayoutScale(c.windowWidth, c.windowHeight, c.photoWidth, c.photoHeight, c.mode, c.fullScreen);
    EXPECT_EQ(ScaledSize(c.photoWidth, c.photoHeight, s), c.expected);
}

INSTANTIATE_TEST_SUITE_P(ZoomLayout, Layout,
                         ::testing::Values(
                             // 459 / 1200 held as a float is just below 0.3825: 611 x 458, not 612 x 459.
                             LayoutCase{727, 514, 1600, 1200, zmMeilleur, false, {611, 458}},
                             LayoutCase{727, 514, 1600, 1200, zmRetaille, false, {611, 458}},
                             LayoutCase{727, 514, 1600, 1200, zmUnSurUn, false, {1600, 1200}},
                             // 713 / 480 as a float times 480 falls just short of 713.
                             LayoutCase{1024, 768, 640, 480, zmMeilleur, false, {950, 712}},
                             LayoutCase{1024, 768, 640, 480, zmRetaille, false, {640, 480}},
                             LayoutCase{1024, 768, 640, 480, zmUnSurUn, false, {640, 480}},
                             // Full screen uses the whole height.
                             LayoutCase{1024, 768, 640, 480, zmMeilleur, true, {1024, 768}},
                             LayoutCase{1024, 768, 4000, 3000, zmRetaille, true, {1024, 768}},
                             // 713 / 1024 is exact in binary: the height fills the room exactly.
                             LayoutCase{1024, 768, 768, 1024, zmRetaille, false, {534, 713}},
                             // A window no taller than the menu gives no view, not a negative one.
                             LayoutCase{300, 50, 100, 100, zmMeilleur, false, {0, 0}}));

TEST(ZoomLayout, ZoomStepsGoFrom100To500ByTensThenSayMaximum)
{
    struct Case {
        int from, to;
        bool maximum;
    };
    const Case cases[] = {{100, 110, false}, {110, 120, false}, {490, 500, false}, {500, 500, true},
                          {95, 100, false},  {505, 100, false}, {0, 100, false},   {-10, 100, false}};
    for (const Case& c : cases) {
        bool maximum = !c.maximum;
        EXPECT_EQ(NextZoomPercent(c.from, maximum), c.to) << c.from;
        EXPECT_EQ(maximum, c.maximum) << c.from;
    }
    // From a fresh photo, the 41st step is the first to stay at 500.
    int p = 100, steps = 0;
    for (bool maximum = false; !maximum; ++steps)
        p = NextZoomPercent(p, maximum);
    EXPECT_EQ(steps, 41);
    EXPECT_EQ(p, 500);
}

TEST(ZoomLayout, ZoomedSizesRoundHalvesToEven)
{
    EXPECT_EQ(ZoomedSize(1000, 750, 120), (TViewSize{1200, 900}));
    EXPECT_EQ(ZoomedSize(5, 15, 110), (TViewSize{6, 16}));    // 5.5 -> 6, 16.5 -> 16
    EXPECT_EQ(ZoomedSize(25, 35, 110), (TViewSize{28, 38}));  // 27.5 -> 28, 38.5 -> 38
    EXPECT_EQ(ZoomedSize(0, 0, 300), (TViewSize{0, 0}));
}

TEST(ZoomLayout, DragStepIsAQuarterRoundedHalfToEven)
{
    const struct {
        int distance, step;
    } cases[] = {{2, 0}, {6, 2}, {10, 2}, {14, 4}, {3, 1}, {-2, 0}, {-6, -2}, {-10, -2}, {0, 0}};
    for (const auto& c : cases)
        EXPECT_EQ(DragStep(100 + c.distance, 100), c.step) << c.distance;
}

TEST(ZoomLayout, FullScreenPanningStaysWithinTheWindow)
{
    // A 1000-pixel-high view in a 768-pixel window, from top 2.
    int top = 2;
    for (int i = 0; i < 100; ++i)
        top = PanFullScreen(top, 10, 768, 1000, 2);
    EXPECT_EQ(top, 768 - 1000);  // the bottom edge never rises above the window's
    for (int i = 0; i < 100; ++i)
        top = PanFullScreen(top, -10, 768, 1000, 2);
    EXPECT_EQ(top, 2);
    EXPECT_EQ(PanFullScreen(0, -4, 1024, 3000, 0), 0);  // left never above 0
    EXPECT_EQ(PanFullScreen(-50, -4, 1024, 3000, 0), -46);
}

}  // namespace
