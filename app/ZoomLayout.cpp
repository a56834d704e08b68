#include "app/ZoomLayout.h"

#include <algorithm>
#include <cmath>

float FitScale(int areaWidth, int areaHeight, int pictureWidth, int pictureHeight)
{
    return float(std::min(double(areaWidth) / pictureWidth, double(areaHeight) / pictureHeight));
}

float LayoutScale(int windowWidth, int windowHeight, int photoWidth, int photoHeight, TZoomMode mode, bool fullScreen)
{
    const int height = fullScreen ? windowHeight : windowHeight - 55;
    float s = FitScale(windowWidth, height, photoWidth, photoHeight);
    if (mode == zmUnSurUn || (mode == zmRetaille && s > 1))
        s = 1;
    return s;
}

TViewSize ScaledSize(int photoWidth, int photoHeight, float scale)
{
    // A window too small to hold the menu gives no view rather than a
    // negative one.
    const auto side = [scale](int n) { return std::max(0, int(double(n) * double(scale))); };
    return {side(photoWidth), side(photoHeight)};
}

int NextZoomPercent(int percent, bool& atMaximum)
{
    atMaximum = false;
    if (percent >= ZoomMinimum && percent <= ZoomMaximum - 10)
        return percent + 10;
    if (percent == ZoomMaximum) {
        atMaximum = true;
        return percent;
    }
    return ZoomMinimum;
}

TViewSize ZoomedSize(int photoWidth, int photoHeight, int percent)
{
    const auto side = [percent](int n) { return int(std::nearbyint(double(n) * percent / 100.0)); };
    return {side(photoWidth), side(photoHeight)};
}

int DragStep(int anchor, int position)
{
    return int(std::nearbyint(double(anchor - position) / 4.0));
}

int PanFullScreen(int position, int delta, int windowExtent, int viewExtent, int upperBound)
{
    if (delta > 0)
        return std::max(position - delta, windowExtent - viewExtent);
    return std::min(position - delta, upperBound);
}
