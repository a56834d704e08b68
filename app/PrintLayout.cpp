#include "app/PrintLayout.h"

bool PrintsInPortrait(int pictureWidth, int pictureHeight)
{
    return pictureHeight > pictureWidth;
}

float PrintScale(int pageWidth, int pageHeight, int pictureWidth, int pictureHeight)
{
    return FitScale(pageWidth, pageHeight, pictureWidth, pictureHeight);
}

TViewSize PrintedSize(int pageWidth, int pageHeight, int pictureWidth, int pictureHeight)
{
    return ScaledSize(pictureWidth, pictureHeight, PrintScale(pageWidth, pageHeight, pictureWidth, pictureHeight));
}
