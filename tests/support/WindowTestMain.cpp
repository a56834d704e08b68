// The main of test binaries that create windows: one application for the
// whole binary, on the offscreen platform unless the binary names another
// (the window-manager tests run on the X server their script starts).

#include "imaging/IJpeg.h"

#include <QApplication>
#include <gtest/gtest.h>

#ifndef PELLIMAR_TEST_PLATFORM
#define PELLIMAR_TEST_PLATFORM "offscreen"
#endif

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", PELLIMAR_TEST_PLATFORM);
    QApplication app(argc, argv);
    RegisterJpegFormat();
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
