#include "platform/Graphics.h"

#include "platform/Exceptions.h"
#include "platform/Files.h"
#include "platform/Streams.h"

#include <QBuffer>
#include <QPainter>
#include <algorithm>
#include <cstdlib>
#include <sys/mman.h>
#include <vector>

// --- TGraphic ---------------------------------------------------------------

void TGraphic::Assign(const TGraphic* source)
{
    AssignError(source);
}

void TGraphic::AssignTo(TGraphic* target) const
{
    target->AssignError(this);
}

void TGraphic::AssignError(const TGraphic* source) const
{
    const AnsiString from = source ? source->ClassName() : "nil";
    throw EConvertError("Cannot assign a " + from + " to a " + ClassName());
}

bool TGraphic::Equals(const TGraphic* other) const
{
    return other == this;
}

void TGraphic::SetTransparent(bool value)
{
    if (value != Transparent_) {
        Transparent_ = value;
        Changed();
    }
}

void TGraphic::Changed()
{
    Modified = true;
    if (OnChange)
        OnChange();
}

void TGraphic::LoadFromFile(const AnsiString& fileName)
{
    TFileStream stream(fileName, fmOpenRead | fmShareDenyWrite);
    LoadFromStream(stream);
}

void TGraphic::SaveToFile(const AnsiString& fileName)
{
    // Whole in memory first: the file is replaced only by a complete image.
    TMemoryStream stream;
    SaveToStream(stream);
    stream.SaveToFile(fileName);
}

// --- TBitmap ----------------------------------------------------------------

TBitmap::TBitmap() = default;
TBitmap::~TBitmap() = default;

std::unique_ptr<TGraphic> TBitmap::Create() const
{
    return std::make_unique<TBitmap>();
}

void TBitmap::Assign(const TGraphic* source)
{
    if (source == this)
        return;
    if (!source) {
        Image_ = QImage();
        Changed();
    } else if (const auto* bitmap = dynamic_cast<const TBitmap*>(source)) {
        Image_ = bitmap->Image_;
        Changed();
    } else {
        source->AssignTo(this);
    }
}

void TBitmap::Draw(TCanvas& canvas, const TRect& rect)
{
    if (!Image_.isNull())
        canvas.DrawImage(rect, Image_);
}

bool TBitmap::GetEmpty() const
{
    return Image_.isNull();
}

namespace {

constexpr std::size_t MappedBytes = std::size_t(16) << 20;

qsizetype RowBytesOf(int width)
{
    return (qsizetype(width) * 3 + 3) & ~qsizetype(3);
}

// 24-bit rows over memory that the image releases with `release`; raises
// EOutOfMemory when there is none.
QImage ImageOver(void* pixels, int width, int height, QImageCleanupFunction release, void* info)
{
    QImage image;
    if (pixels)
        image =
            QImage(static_cast<uchar*>(pixels), width, height, RowBytesOf(width), QImage::Format_BGR888, release, info);
    if (image.isNull()) {
        if (pixels)
            release(info);
        throw EOutOfMemory("Out of memory");
    }
    return image;
}

struct Mapping {
    void* Pixels;
    std::size_t Bytes;
};

void Unmap(void* info)
{
    const auto* mapping = static_cast<Mapping*>(info);
    ::munmap(mapping->Pixels, mapping->Bytes);
    delete mapping;
}

// Black is all zero bytes. A large black bitmap is mapped from the system,
// whose zero pages cost nothing until they are written: a photo's bitmap
// is claimed when its header is read without touching its pages.
QImage BlackImage(int width, int height)
{
    const std::size_t bytes = std::size_t(RowBytesOf(width)) * std::size_t(height);
    if (bytes >= MappedBytes) {
        void* pixels = ::mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        if (pixels == MAP_FAILED)
            throw EOutOfMemory("Out of memory");
        return ImageOver(pixels, width, height, &Unmap, new Mapping{pixels, bytes});
    }
    void* pixels = std::calloc(std::size_t(RowBytesOf(width)), std::size_t(height));
    return ImageOver(
        pixels, width, height, [](void* p) { std::free(p); }, pixels);
}

// Pixels that the caller writes one and all: memory that held an earlier
// photo is taken again as it is, without clearing or faulting it in.
QImage WritableImage(int width, int height)
{
    void* pixels = std::malloc(std::size_t(RowBytesOf(width)) * std::size_t(height));
    return ImageOver(
        pixels, width, height, [](void* p) { std::free(p); }, pixels);
}

}  // namespace

void TBitmap::SetSize(int width, int height)
{
    width = std::max(width, 0);
    height = std::max(height, 0);
    if (width == GetWidth() && height == GetHeight())
        return;
    QImage sized;
    if (width > 0 && height > 0) {
        sized = BlackImage(width, height);
        if (!Image_.isNull()) {
            QPainter painter(&sized);
            painter.setCompositionMode(QPainter::CompositionMode_Source);
            painter.drawImage(0, 0, Image_);
        }
    }
    Image_ = sized;
    Changed();
}

void TBitmap::SetSizeForWriting(int width, int height)
{
    width = std::max(width, 0);
    height = std::max(height, 0);
    if (width == GetWidth() && height == GetHeight() && Image_.isDetached())
        return;
    Image_ = width > 0 && height > 0 ? WritableImage(width, height) : QImage();
    Changed();
}

std::uint8_t* TBitmap::ScanLine(int y)
{
    if (y < 0 || y >= GetHeight())
        throw EInvalidGraphic("Scan line index out of range");
    return Image_.scanLine(y);
}

const std::uint8_t* TBitmap::ScanLine(int y) const
{
    if (y < 0 || y >= GetHeight())
        throw EInvalidGraphic("Scan line index out of range");
    return Image_.constScanLine(y);
}

bool TBitmap::GetDIBSection(TDIBSection& section)
{
    if (Image_.isNull())
        return false;
    section = {Image_.width(), Image_.height(), int(Image_.bytesPerLine()), Image_.bits()};
    return true;
}

TCanvas& TBitmap::Canvas()
{
    if (!Canvas_)
        Canvas_ = std::make_unique<TCanvas>(*this);
    return *Canvas_;
}

void TBitmap::SetImage(const QImage& image)
{
    Image_ = image.isNull() ? QImage() : image.convertToFormat(QImage::Format_BGR888);
    Changed();
}

void TBitmap::LoadFromStream(TStream& stream)
{
    const std::int64_t size = stream.Size() - stream.Position();
    QByteArray bytes(qsizetype(std::max<std::int64_t>(size, 0)), '\0');
    stream.ReadBuffer(bytes.data(), bytes.size());
    QImage image;
    if (!image.loadFromData(bytes, "BMP"))
        throw EInvalidGraphic("Bitmap image is not valid");
    SetImage(image);
}

void TBitmap::SaveToStream(TStream& stream)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    if (!Image_.save(&buffer, "BMP"))
        throw EWriteError("Stream write error");
    stream.WriteBuffer(bytes.constData(), bytes.size());
}

void TBitmap::LoadFromClipboardFormat(const QImage& data)
{
    SetImage(data);
}

void TBitmap::SaveToClipboardFormat(QImage& data)
{
    data = Image_;
}

// --- TCanvas ----------------------------------------------------------------

TColor TCanvas::Pixel(int x, int y) const
{
    if (!Bitmap_ || x < 0 || y < 0 || x >= Bitmap_->GetWidth() || y >= Bitmap_->GetHeight())
        return 0xFFFFFFFF;
    const std::uint8_t* p = Bitmap_->Image_.constScanLine(y) + 3 * std::ptrdiff_t(x);
    return TColor(p[2]) | TColor(p[1]) << 8 | TColor(p[0]) << 16;
}

TRect TCanvas::ClipRect() const
{
    if (Painter_) {
        const QRect r = Painter_->hasClipping()
                            ? Painter_->clipBoundingRect().toAlignedRect()
                            : QRect(0, 0, Painter_->device()->width(), Painter_->device()->height());
        return Rect(r.left(), r.top(), r.left() + r.width(), r.top() + r.height());
    }
    return Bitmap_ ? Rect(0, 0, Bitmap_->GetWidth(), Bitmap_->GetHeight()) : TRect{};
}

void TCanvas::SetPixel(int x, int y, TColor color)
{
    if (!Bitmap_ || x < 0 || y < 0 || x >= Bitmap_->GetWidth() || y >= Bitmap_->GetHeight())
        return;
    std::uint8_t* p = Bitmap_->Image_.scanLine(y) + 3 * std::ptrdiff_t(x);
    p[0] = std::uint8_t(color >> 16);
    p[1] = std::uint8_t(color >> 8);
    p[2] = std::uint8_t(color);
}

void TCanvas::Draw(int x, int y, TGraphic& graphic)
{
    graphic.Draw(*this, Rect(x, y, x + graphic.GetWidth(), y + graphic.GetHeight()));
}

void TCanvas::StretchDraw(const TRect& rect, TGraphic& graphic)
{
    graphic.Draw(*this, rect);
}

template <typename Paint>
void TCanvas::WithPainter(Paint&& paint)
{
    if (Painter_) {
        paint(*Painter_);
    } else if (Bitmap_ && !Bitmap_->Image_.isNull()) {
        QPainter painter(&Bitmap_->Image_);
        paint(painter);
    }
}

static QColor ToQColor(TColor c)
{
    return QColor(int(c & 0xFF), int((c >> 8) & 0xFF), int((c >> 16) & 0xFF));
}

namespace {

// Each target pixel takes the source pixel under it, as the system's plain
// stretch does; both sides are 24-bit rows.
void NearestStretch(const QImage& source, QImage& target, const TRect& rect)
{
    const int left = std::max(rect.Left, 0), right = std::min(rect.Right, target.width());
    const int top = std::max(rect.Top, 0), bottom = std::min(rect.Bottom, target.height());
    if (left >= right || top >= bottom)
        return;
    std::vector<int> columns(std::size_t(right - left));
    for (int x = left; x < right; ++x)
        columns[std::size_t(x - left)] = 3 * int(std::int64_t(x - rect.Left) * source.width() / rect.Width());
    for (int y = top; y < bottom; ++y) {
        const std::uint8_t* from =
            source.constScanLine(int(std::int64_t(y - rect.Top) * source.height() / rect.Height()));
        std::uint8_t* to = target.scanLine(y) + 3 * std::ptrdiff_t(left);
        for (const int column : columns) {
            to[0] = from[column];
            to[1] = from[column + 1];
            to[2] = from[column + 2];
            to += 3;
        }
    }
}

}  // namespace

void TCanvas::DrawImage(const TRect& rect, const QImage& image, bool smooth)
{
    if (Bitmap_ && !smooth && image.format() == QImage::Format_BGR888 && !Bitmap_->Image_.isNull() &&
        rect.Width() > 0 && rect.Height() > 0) {
        NearestStretch(image, Bitmap_->Image_, rect);
        return;
    }
    WithPainter([&](QPainter& p) {
        p.setRenderHint(QPainter::SmoothPixmapTransform, smooth);
        p.drawImage(QRect(rect.Left, rect.Top, rect.Width(), rect.Height()), image);
    });
}

void TCanvas::FillRect(const TRect& rect)
{
    WithPainter([&](QPainter& p) {
        p.fillRect(QRect(rect.Left, rect.Top, rect.Width(), rect.Height()), ToQColor(BrushColor));
    });
}

// --- TPicture ---------------------------------------------------------------

namespace {

struct FileFormatEntry {
    AnsiString Extension;
    AnsiString Description;
    TGraphicClass GraphicClass;
};

std::unique_ptr<TGraphic> NewBitmap()
{
    return std::make_unique<TBitmap>();
}

std::vector<FileFormatEntry>& FileFormats()
{
    static std::vector<FileFormatEntry> formats{{"bmp", "Bitmaps", &NewBitmap}};
    return formats;
}

}  // namespace

void TPicture::RegisterFileFormat(const AnsiString& extension, const AnsiString& description,
                                  TGraphicClass graphicClass)
{
    FileFormats().insert(FileFormats().begin(), {AnsiLowerCase(extension), description, graphicClass});
}

void TPicture::UnregisterGraphicClass(TGraphicClass graphicClass)
{
    std::erase_if(FileFormats(), [&](const FileFormatEntry& e) { return e.GraphicClass == graphicClass; });
}

TGraphicClass TPicture::FileFormat(const AnsiString& extension)
{
    for (const FileFormatEntry& e : FileFormats())
        if (SameText(e.Extension, extension))
            return e.GraphicClass;
    return nullptr;
}

void TPicture::SetGraphic(const TGraphic* graphic)
{
    std::unique_ptr<TGraphic> copy;
    if (graphic) {
        copy = graphic->Create();
        copy->Assign(graphic);
    }
    Graphic_ = std::move(copy);
    Changed();
}

void TPicture::LoadFromFile(const AnsiString& fileName)
{
    const AnsiString dotted = ExtractFileExt(fileName);
    const AnsiString ext = dotted.empty() ? dotted : dotted.substr(1);
    const TGraphicClass graphicClass = FileFormat(ext);
    if (!graphicClass)
        throw EInvalidGraphic("Unknown picture file extension (." + ext + ")");
    std::unique_ptr<TGraphic> graphic = graphicClass();
    graphic->LoadFromFile(fileName);
    Graphic_ = std::move(graphic);
    Changed();
}

void TPicture::SaveToFile(const AnsiString& fileName)
{
    if (Graphic_)
        Graphic_->SaveToFile(fileName);
}

void TPicture::Changed()
{
    if (OnChange)
        OnChange();
}
