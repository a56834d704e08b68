#pragma once
// The JPEG graphic: a 24-bit bitmap filled by the codec. A load reads only
// the header; the pixels are decoded, at full size or at one half, one
// quarter or one eighth, the first time they are drawn, copied or saved.

#include "platform/Graphics.h"
#include "platform/NativePath.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

struct JPEG_CORE_PROPERTIES;
struct TScaledSize;

class TIJpeg : public TGraphic {
public:
    TIJpeg();
    ~TIJpeg() override;

    const char* ClassName() const override { return "TIJpeg"; }
    std::unique_ptr<TGraphic> Create() const override;
    void AssignTo(TGraphic* target) const override;
    void Assign(const TGraphic* source) override;
    void Draw(TCanvas& canvas, const TRect& rect) override;
    bool Equals(const TGraphic* other) const override;
    bool GetEmpty() const override;
    int GetHeight() const override;
    std::uintptr_t GetPalette() const override;
    bool GetTransparent() const override;
    int GetWidth() const override;
    void SetHeight(int value) override;
    void SetWidth(int value) override;
    void WriteData(TStream& stream);
    void LoadFromFile(const AnsiString& fileName) override;
    void SaveToFile(const AnsiString& fileName) override;
    void LoadFromStream(TStream& stream) override;
    void SaveToStream(TStream& stream) override;
    void LoadFromClipboardFormat(const QImage& data) override;
    void SaveToClipboardFormat(QImage& data) override;

    // Decode scale 0 to 3 (full, 1/2, 1/4, 1/8). While decoding is deferred
    // it also reduces the current size, so set it once, after a full-size load.
    void SetScale(std::uint8_t value);
    std::uint8_t Scale() const { return Scale_; }
    // Turns a pending load into pixels; raises EReadError when it fails, and
    // the load then stays pending.
    void Decode();
    bool Decoded() const { return Decoded_; }
    // Pixels decoded elsewhere from the file of this pending load, at its
    // scale: they stand for its decode, here and in the copies of the load.
    // False, and nothing changes, unless a load from a file is pending and
    // the pixels are 24-bit at its size. The caller vouches that they are
    // the file's as it is now.
    bool AdoptPixels(const QImage& pixels);
    // Whether the loads that follow, in every thread, turn a photo upright
    // by its EXIF orientation: its size, from the header read on, and its
    // pixels then stand upright. On at start; a load keeps the choice of
    // its time, and a stream load is never turned.
    static void SetAutoOrientation(bool on);
    static bool AutoOrientation();
    // The EXIF orientation this load is turned by, 1 for none.
    std::uint8_t Orientation() const { return Orientation_; }

    // The image's full size and what a read costs at each scale (0 to 3),
    // as the read bound counts it (a turned load counting the stored pixels
    // it turns from too), from the last load's header; all zero when the
    // header could not be read. A load over the bound at its scale
    // keeps the size it had, as for a header that cannot be read.
    struct THeaderCost {
        int Width = 0;
        int Height = 0;
        std::int64_t Bytes[4] = {};
    };
    const THeaderCost& HeaderCost() const { return HeaderCost_; }

    // Pixels handed to the encoder: 0 three-channel colour, 1 grey.
    std::uint8_t PixelFormat = 0;
    std::uint8_t Quality = 100;
    bool Progressive = false;
    bool ProgressiveDisplay = false;
    bool FastDisplay = false;
    AnsiString Comment;
    bool DeferredDecoding = true;

private:
    using Writer = std::function<int(JPEG_CORE_PROPERTIES&)>;

    void ReadHeader();
    int ReadParams(JPEG_CORE_PROPERTIES& props, TNativePath& path);
    void DecodeInto(TBitmap* target);
    bool DecodeSource(TBitmap* target);
    bool ReadImage(JPEG_CORE_PROPERTIES& props, TBitmap* target);
    TBitmap& Destination(int width, int height, TBitmap* target);
    void AssignJpeg(const TIJpeg& source);
    void Resize(int width, int height, bool keepPixels);
    TScaledSize Upright(const TScaledSize& stored) const;
    void Save(const Writer& write, const char* failure);

    // The pixels of one pending load, shared by the copies made of it: the
    // first of them to decode decodes for all, so that a view given a new
    // copy of an unchanged photo does not decode the file again.
    struct TSharedDecode {
        QImage Pixels;
    };
    void NewLoad();
    bool TakeSharedDecode();

    std::uint8_t Scale_ = 0;
    std::uint8_t Orientation_ = 1;
    std::unique_ptr<TBitmap> Bitmap_;
    std::shared_ptr<TSharedDecode> Shared_;
    AnsiString FileName_;
    std::vector<std::uint8_t> SourceData_;
    bool FromFile_ = false;
    bool FromStream_ = false;
    bool Decoded_ = false;
    THeaderCost HeaderCost_;
};

// Every picture that loads a ".jpg" file makes a TIJpeg. Called at start-up
// (and by test mains): a static registration object would be dropped by the
// linker from a program that never names TIJpeg.
void RegisterJpegFormat();
