#pragma once
// The arithmetic of printing a photo: the page's orientation from the
// picture, and the one scale that fills the printable area as far as the
// picture's proportions allow.

#include "app/ZoomLayout.h"

// Portrait for a picture taller than wide; a square prints in landscape.
bool PrintsInPortrait(int pictureWidth, int pictureHeight);
// min(page width / picture width, page height / picture height), divided
// in double precision and kept as a 32-bit float.
float PrintScale(int pageWidth, int pageHeight, int pictureWidth, int pictureHeight);
// The printed size: each side times the scale, truncated.
TViewSize PrintedSize(int pageWidth, int pageHeight, int pictureWidth, int pictureHeight);
