#pragma once
// The photo resampled to the view's size, as the high-quality display shows
// it. Only the part that is drawn is resampled, and the last part drawn is
// kept for the next paint, so that 500 % of a large photo is never held
// whole; the pixels are those a whole resampled bitmap would have.

#include "platform/Graphics.h"

class TResampledPicture : public TGraphic {
public:
    TResampledPicture() = default;
    // `source` resampled to width x height; its pixels are shared.
    TResampledPicture(const TBitmap& source, int width, int height);

    const char* ClassName() const override { return "TResampledPicture"; }
    std::unique_ptr<TGraphic> Create() const override;
    void Assign(const TGraphic* source) override;
    void AssignTo(TGraphic* target) const override;
    // Over a rect of its own size only the canvas's clip is resampled; any
    // other rect gets the whole picture stretched.
    void Draw(TCanvas& canvas, const TRect& rect) override;
    bool GetEmpty() const override;
    int GetWidth() const override { return Width_; }
    int GetHeight() const override { return Height_; }
    void SetWidth(int value) override;
    void SetHeight(int value) override;
    // A stored picture is a bitmap; loading one resamples it at its size.
    void LoadFromStream(TStream& stream) override;
    void SaveToStream(TStream& stream) override;
    void LoadFromClipboardFormat(const QImage& data) override;
    void SaveToClipboardFormat(QImage& data) override;

private:
    // The whole picture as one bitmap.
    void Whole(TBitmap& whole) const;
    void SetSource(const TBitmap& source, int width, int height);

    TBitmap Source_;
    int Width_ = 0;
    int Height_ = 0;
    TBitmap Area_;  // the last part drawn, at AreaRect_ of the whole
    TRect AreaRect_;
};
