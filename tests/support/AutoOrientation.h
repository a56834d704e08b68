#pragma once
// Sets whether loads turn photos upright for the time of a scope, and
// restores the setting it found.

#include "imaging/IJpeg.h"

class TAutoOrientationScope {
public:
    explicit TAutoOrientationScope(bool on) : Before_(TIJpeg::AutoOrientation()) { TIJpeg::SetAutoOrientation(on); }
    ~TAutoOrientationScope() { TIJpeg::SetAutoOrientation(Before_); }
    TAutoOrientationScope(const TAutoOrientationScope&) = delete;
    TAutoOrientationScope& operator=(const TAutoOrientationScope&) = delete;

private:
    bool Before_;
};
