#include "app/ResampledPicture.h"

#include "imaging/U_resample.h"

#include <algorithm>

namespace {

TRect Intersection(const TRect& a, const TRect& b)
{
    return Rect(std::max(a.Left, b.Left), std::max(a.Top, b.Top), std::min(a.Right, b.Right),
                std::min(a.Bottom, b.Bottom));
}

bool Contains(const TRect& outer, const TRect& inner)
{
    return inner.Left >= outer.Left && inner.Top >= outer.Top && inner.Right <= outer.Right &&
           inner.Bottom <= outer.Bottom;
}

}  // namespace

TResampledPicture::TResampledPicture(const TBitmap& source, int width, int height)
{
    SetSource(source, width, height);
}

void TResampledPicture::SetSource(const TBitmap& source, int width, int height)
{
    Source_.Assign(&source);
    Width_ = std::max(0, width);
    Height_ = std::max(0, height);
    Area_.Assign(nullptr);
    AreaRect_ = {};
    Changed();
}

std::unique_ptr<TGraphic> TResampledPicture::Create() const
{
    return std::make_unique<TResampledPicture>();
}

void TResampledPicture::Assign(const TGraphic* source)
{
    if (source == this)
        return;
    if (!source)
        SetSource(TBitmap(), 0, 0);
    else if (const auto* picture = dynamic_cast<const TResampledPicture*>(source))
        SetSource(picture->Source_, picture->Width_, picture->Height_);
    else if (const auto* bitmap = dynamic_cast<const TBitmap*>(source))
        SetSource(*bitmap, bitmap->GetWidth(), bitmap->GetHeight());
    else
        TGraphic::Assign(source);
}

void TResampledPicture::AssignTo(TGraphic* target) const
{
    if (!dynamic_cast<TBitmap*>(target)) {
        TGraphic::AssignTo(target);
        return;
    }
    TBitmap whole;
    Whole(whole);
    target->Assign(&whole);
}

void TResampledPicture::Whole(TBitmap& whole) const
{
    whole.SetSizeForWriting(Width_, Height_);
    Resample(Source_, whole);
}

void TResampledPicture::Draw(TCanvas& canvas, const TRect& rect)
{
    if (GetEmpty())
        return;
    if (rect.Width() != Width_ || rect.Height() != Height_) {
        TBitmap whole;
        Whole(whole);
        canvas.StretchDraw(rect, whole);
        return;
    }
    TRect seen = Intersection(canvas.ClipRect(), rect);
    if (seen.Width() <= 0 || seen.Height() <= 0)
        return;
    seen = Rect(seen.Left - rect.Left, seen.Top - rect.Top, seen.Right - rect.Left, seen.Bottom - rect.Top);
    if (Area_.GetEmpty() || !Contains(AreaRect_, seen)) {
        Area_.SetSizeForWriting(seen.Width(), seen.Height());
        ResampleArea(Source_, Width_, Height_, seen, Area_);
        AreaRect_ = seen;
    }
    canvas.Draw(rect.Left + AreaRect_.Left, rect.Top + AreaRect_.Top, Area_);
}

bool TResampledPicture::GetEmpty() const
{
    return Source_.GetEmpty() || Width_ == 0 || Height_ == 0;
}

void TResampledPicture::SetWidth(int value)
{
    SetSource(Source_, value, Height_);
}

void TResampledPicture::SetHeight(int value)
{
    SetSource(Source_, Width_, value);
}

void TResampledPicture::LoadFromStream(TStream& stream)
{
    TBitmap bitmap;
    bitmap.LoadFromStream(stream);
    Assign(&bitmap);
}

void TResampledPicture::SaveToStream(TStream& stream)
{
    TBitmap whole;
    Whole(whole);
    whole.SaveToStream(stream);
}

void TResampledPicture::LoadFromClipboardFormat(const QImage& data)
{
    TBitmap bitmap;
    bitmap.LoadFromClipboardFormat(data);
    Assign(&bitmap);
}

void TResampledPicture::SaveToClipboardFormat(QImage& data)
{
    TBitmap whole;
    Whole(whole);
    whole.SaveToClipboardFormat(data);
}
