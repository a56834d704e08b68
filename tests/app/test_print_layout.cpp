// Printing a photo: the page's orientation from the picture, the scale as a
// 32-bit float of a division in double precision, and truncated sizes.

#include "app/PrintLayout.h"

#include <gtest/gtest.h>

namespace {

struct PrintCase {
    int pictureWidth, pictureHeight;
    bool portrait;
    int pageWidth, pageHeight;  // in the orientation chosen
    float scale;
    int printedWidth, printedHeight;
};

class PrintLayout : public ::testing::TestWithParam<PrintCase> {};

TEST_P(PrintLayout, OrientationScaleAndSize)
{
    const PrintCase& c = GetParam();
    EXPECT_EQ(PrintsInPortrait(c.pictureWidth, c.pictureHeight), c.portrait);
    EXPECT_EQ(PrintScale(c.pageWidth, c.pageHeight, c.pictureWidth, c.pictureHeight), c.scale);
    const TViewSize size = PrintedSize(c.pageWidth, c.pageHeight, c.pictureWidth, c.pictureHeight);
    EXPECT_EQ(size.Width, c.printedWidth);
    EXPECT_EQ(size.Height, c.printedHeight);
}

INSTANTIATE_TEST_SUITE_P(Print, PrintLayout,
                         ::testing::Values(PrintCase{3000, 2000, false, 6600, 4800, 2.2f, 6600, 4400},
                                           PrintCase{2000, 3000, true, 4800, 6600, 2.2f, 4400, 6600},
                                           // A square prints in landscape.
                                           PrintCase{1000, 1000, false, 6600, 4800, 4.8f, 4800, 4800},
                                           // Larger than the page: shrunk to it.
                                           PrintCase{6000, 4000, false, 3508, 2480, float(3508.0 / 6000), 3508, 2338},
                                           // 25 / 3 kept in double would print 25 pixels; as a float, just below
                                           // 25 / 3, it prints 24.
                                           PrintCase{3, 3, false, 25, 25, float(25.0 / 3), 24, 24}));

}  // namespace
