// The main of the window-manager tests: one application on the X server of
// DISPLAY, which under_openbox.sh starts with its window manager.

#include "imaging/IJpeg.h"

#include <QApplication>
#include <gtest/gtest.h>

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "xcb");
    QApplication app(argc, argv);
    RegisterJpegFormat();
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
