#pragma once
// The arithmetic of the photo view: the scale of each zoom mode, the view's
// size, the zoom steps and the panning steps. Scales are 32-bit floats and
// sizes are truncated toward zero; zoom and panning steps round to nearest
// with halves to even.

enum TZoomMode { zmUnSurUn = 1, zmMeilleur = 2, zmRetaille = 3 };

struct TViewSize {
    int Width = 0;
    int Height = 0;
    bool operator==(const TViewSize&) const = default;
};

// min(W / w, H / h), divided in double precision and kept as a 32-bit
// float: the view and the printed page fit a picture the same way.
float FitScale(int areaWidth, int areaHeight, int pictureWidth, int pictureHeight);
// The scale that fits a w x h photo into a window of outer size W x H (the
// menu and frame take 55 pixels outside full screen), then the mode's rule:
// 1 in "1:1", at most 1 in "Retaille si trop grand".
float LayoutScale(int windowWidth, int windowHeight, int photoWidth, int photoHeight, TZoomMode mode, bool fullScreen);
// Each side times the scale, in double precision, truncated.
TViewSize ScaledSize(int photoWidth, int photoHeight, float scale);

inline constexpr int ZoomMinimum = 100;
inline constexpr int ZoomMaximum = 500;
// The zoom percentage after one "Zoom +" step: 10 more up to 500; at 500
// it stays and `atMaximum` tells the caller to say so; anything else
// starts again at 100.
int NextZoomPercent(int percent, bool& atMaximum);
// Each side times percent / 100, rounded half to even.
TViewSize ZoomedSize(int photoWidth, int photoHeight, int percent);

// One panning step: a quarter of the distance from the press point,
// rounded half to even.
int DragStep(int anchor, int position);
// A full-screen view's new top (or left) after a step of `delta`: never
// past `upperBound`, and never so far that its far edge leaves the window.
int PanFullScreen(int position, int delta, int windowExtent, int viewExtent, int upperBound);
