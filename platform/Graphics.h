#pragma once
// The class library's graphics: colours and rectangles, the abstract graphic,
// the 24-bit bitmap, the canvas that draws on a bitmap or a paint device,
// and the picture with its registry of formats by file extension.

#include "platform/Text.h"

#include <QImage>
#include <cstdint>
#include <functional>
#include <memory>

class QPainter;
class TCanvas;
class TStream;

// Red in bits 0 to 7, green in 8 to 15, blue in 16 to 23.
using TColor = std::uint32_t;
inline constexpr TColor clBlack = 0x000000;
inline constexpr TColor clWhite = 0xFFFFFF;
inline constexpr TColor clGray = 0x808080;
inline constexpr TColor clBlue = 0xFF0000;

struct TRect {
    int Left = 0, Top = 0, Right = 0, Bottom = 0;
    int Width() const { return Right - Left; }
    int Height() const { return Bottom - Top; }
};
inline TRect Rect(int left, int top, int right, int bottom)
{
    return {left, top, right, bottom};
}

class TGraphic {
public:
    TGraphic() = default;
    TGraphic(const TGraphic&) = delete;
    TGraphic& operator=(const TGraphic&) = delete;
    virtual ~TGraphic() = default;

    virtual const char* ClassName() const = 0;
    // The virtual constructor: a new, empty graphic of the same class.
    virtual std::unique_ptr<TGraphic> Create() const = 0;

    // Copies `source` into this graphic (nothing: empties it). The default
    // asks the source to assign itself, then fails with EConvertError.
    virtual void Assign(const TGraphic* source);
    virtual void AssignTo(TGraphic* target) const;
    virtual void Draw(TCanvas& canvas, const TRect& rect) = 0;
    virtual bool Equals(const TGraphic* other) const;
    virtual bool GetEmpty() const = 0;
    virtual int GetWidth() const = 0;
    virtual int GetHeight() const = 0;
    virtual void SetWidth(int value) = 0;
    virtual void SetHeight(int value) = 0;
    virtual std::uintptr_t GetPalette() const { return 0; }
    virtual bool GetTransparent() const { return Transparent_; }
    virtual void SetPalette(std::uintptr_t) {}
    virtual void SetTransparent(bool value);

    virtual void LoadFromFile(const AnsiString& fileName);
    virtual void SaveToFile(const AnsiString& fileName);
    virtual void LoadFromStream(TStream& stream) = 0;
    virtual void SaveToStream(TStream& stream) = 0;
    // The clipboard holds pictures as images.
    virtual void LoadFromClipboardFormat(const QImage& data) = 0;
    virtual void SaveToClipboardFormat(QImage& data) = 0;

    bool Modified = false;
    std::function<void()> OnChange;

protected:
    void Changed();
    [[noreturn]] void AssignError(const TGraphic* source) const;

private:
    bool Transparent_ = false;
};

enum TPixelFormat { pf24bit };

// Where a bitmap's pixels lie: size, first byte and distance between rows,
// as the window system's device-independent section tells them.
struct TDIBSection {
    int Width = 0;
    int Height = 0;
    int RowBytes = 0;
    std::uint8_t* Bits = nullptr;
};

// 24-bit BGR pixels in rows aligned to 4 bytes. Assigning one bitmap to
// another shares the pixels until one side writes.
class TBitmap : public TGraphic {
public:
    TBitmap();
    ~TBitmap() override;

    const char* ClassName() const override { return "TBitmap"; }
    std::unique_ptr<TGraphic> Create() const override;
    void Assign(const TGraphic* source) override;
    void Draw(TCanvas& canvas, const TRect& rect) override;
    bool GetEmpty() const override;
    int GetWidth() const override { return Image_.width(); }
    int GetHeight() const override { return Image_.height(); }
    void SetWidth(int value) override { SetSize(value, GetHeight()); }
    void SetHeight(int value) override { SetSize(GetWidth(), value); }
    void LoadFromStream(TStream& stream) override;
    void SaveToStream(TStream& stream) override;
    void LoadFromClipboardFormat(const QImage& data) override;
    void SaveToClipboardFormat(QImage& data) override;

    // New pixels are black; kept pixels stay. Raises EOutOfMemory when the
    // pixels cannot be had.
    void SetSize(int width, int height);
    // The size for a caller that writes every pixel: what the pixels hold
    // until then is undefined. Raises EOutOfMemory.
    void SetSizeForWriting(int width, int height);
    TPixelFormat PixelFormat() const { return pf24bit; }
    int RowBytes() const { return int(Image_.bytesPerLine()); }
    // Row y from the top; the writable form unshares the pixels first.
    std::uint8_t* ScanLine(int y);
    const std::uint8_t* ScanLine(int y) const;
    // The section of the pixels for writing, or false for an empty bitmap.
    bool GetDIBSection(TDIBSection& section);
    TCanvas& Canvas();
    const QImage& Image() const { return Image_; }
    // Takes the pixels of an image, converted to 24-bit BGR.
    void SetImage(const QImage& image);

private:
    friend class TCanvas;
    QImage Image_;
    std::unique_ptr<TCanvas> Canvas_;
};

// Draws on a bitmap (pixel access included) or on a paint device through a
// painter that the caller holds for the time of the drawing.
class TCanvas {
public:
    explicit TCanvas(TBitmap& bitmap) : Bitmap_(&bitmap) {}
    explicit TCanvas(QPainter& painter) : Painter_(&painter) {}

    // The bitmap drawn on, or none for a painter's device.
    TBitmap* TargetBitmap() const { return Bitmap_; }
    TColor Pixel(int x, int y) const;
    // The part that drawing can change: the painter's clip, or all of the
    // bitmap or device.
    TRect ClipRect() const;
    void SetPixel(int x, int y, TColor color);
    void Draw(int x, int y, TGraphic& graphic);
    void StretchDraw(const TRect& rect, TGraphic& graphic);
    // Draws an image scaled into rect; smooth scaling when asked.
    void DrawImage(const TRect& rect, const QImage& image, bool smooth = false);
    void FillRect(const TRect& rect);

    TColor BrushColor = clWhite;

private:
    template <typename Paint>
    void WithPainter(Paint&& paint);

    TBitmap* Bitmap_ = nullptr;
    QPainter* Painter_ = nullptr;
};

using TGraphicClass = std::unique_ptr<TGraphic> (*)();

// One graphic, chosen by file extension from the registry of formats when a
// file is loaded. Assigning a graphic stores a copy of it.
class TPicture {
public:
    TPicture() = default;
    TPicture(const TPicture&) = delete;
    TPicture& operator=(const TPicture&) = delete;

    TGraphic* Graphic() const { return Graphic_.get(); }
    void SetGraphic(const TGraphic* graphic);
    int Width() const { return Graphic_ ? Graphic_->GetWidth() : 0; }
    int Height() const { return Graphic_ ? Graphic_->GetHeight() : 0; }
    // Raises EInvalidGraphic for an extension no format claims.
    void LoadFromFile(const AnsiString& fileName);
    void SaveToFile(const AnsiString& fileName);

    // Extensions without their dot, compared without regard to case.
    static void RegisterFileFormat(const AnsiString& extension, const AnsiString& description,
                                   TGraphicClass graphicClass);
    static void UnregisterGraphicClass(TGraphicClass graphicClass);
    static TGraphicClass FileFormat(const AnsiString& extension);

    std::function<void()> OnChange;

private:
    void Changed();
    std::unique_ptr<TGraphic> Graphic_;
};
