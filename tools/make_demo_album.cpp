// make_demo_album FOLDER: writes the demo album into FOLDER, unless a
// complete one is already there.

#include "DemoAlbum.h"

#include <QGuiApplication>

#include <cstdio>
#include <exception>

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_demo_album FOLDER\n");
        return 2;
    }
    // Text rendering needs a GUI application, but never a display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    const QString folder = QString::fromLocal8Bit(argv[1]);
    try {
        const int written = WriteDemoAlbum(folder);
        if (written > 0)
            std::printf("%d photos written to %s\n", written, argv[1]);
        else
            std::printf("%s already holds the demo album\n", argv[1]);
        return 0;
    } catch (const std::exception& error) {
        std::fprintf(stderr, "make_demo_album: %s\n", error.what());
        return 1;
    }
}
