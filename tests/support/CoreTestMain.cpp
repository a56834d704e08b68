// The main of core test binaries: no application, the picture formats
// registered as at start-up.

#include "imaging/IJpeg.h"

#include <gtest/gtest.h>

int main(int argc, char** argv)
{
    RegisterJpegFormat();
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
