#include "app/PrintLayout.h"

#include <algorithm>

bool PrintsInPortrait(int pictureWidth, int pictureHeight)
{
    return pictureHeight > pictureWidth;
}

float PrintScale(int pageWidth, int pageHeight, int pictureWidth, int pictureHeight)
{
    return float(std::min(double(pageWidth) / pictureWidth, double(pageHeight) / pictureHeight));
}

TViewSize PrintedSize(int pageWidth, int pageHeight, int pictureWidth, int pictureHeight)
{
    return ScaledSize(pictureWidth, pictureHeight, PrintScale(pageWidth, pageHeight, pictureWidth, pictureHeight));
}
