// Writes the end-to-end album: each photo one flat colour, so that a pixel
// of a screenshot tells which photo is shown.

#include "FixtureAlbum.h"

#include <cstdio>

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: e2e_album FOLDER\n");
        return 2;
    }
    FixtureAlbum album(argv[1]);
    album.AddPhoto("2003/07/001", 800, 600, 0xFF0000);
    album.AddPhoto("2003/07/002", 800, 600, 0x00FF00);
    album.AddPhoto("2003/12/001", 800, 600, 0x0000FF);
    album.AddPhoto("2004/01/001", 800, 600, 0xFFFF00);
    album.AddComment("2003/07/001", "Rouge");
    return 0;
}
