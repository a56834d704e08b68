#include "imaging/JpegDisplay.h"

#include "imaging/IJpeg.h"

void ApplyDisplay(TIJpeg& jpeg, const TJpegDisplay& display)
{
    jpeg.PixelFormat = 0;
    jpeg.SetScale(display.Scale);
    jpeg.FastDisplay = display.Fast;
    jpeg.ProgressiveDisplay = display.Progressive;
}
