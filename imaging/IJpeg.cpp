#include "imaging/IJpeg.h"

#include "imaging/IJL.h"
#include "imaging/Orientation.h"
#include "imaging/vxJpegInfo.h"
#include "platform/Exceptions.h"
#include "platform/FileErrors.h"
#include "platform/Files.h"
#include "platform/Streams.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <mutex>
#include <utility>

namespace {

constexpr std::uint16_t kCommentBuffer = 1024;

std::atomic<bool> AutoOrientation_{true};

// The memory of the stored pixels of the last turned decode, for the next
// one: fresh memory of a photo's size costs half a decode in page faults.
std::mutex SpareMutex_;
QImage Spare_;

QImage TakeSpare()
{
    const std::lock_guard lock(SpareMutex_);
    return std::exchange(Spare_, QImage());
}

void KeepSpare(QImage image)
{
    const std::lock_guard lock(SpareMutex_);
    std::swap(Spare_, image);
}

// One codec record for one operation: zeroed, initialised, and freed on
// every path when the initialisation succeeded.
class CodecRecord {
public:
    CodecRecord()
    {
        std::memset(&Props_, 0, sizeof Props_);
        Ready_ = ijlInit(&Props_) == IJL_OK;
    }
    ~CodecRecord()
    {
        if (Ready_)
            ijlFree(&Props_);
    }
    CodecRecord(const CodecRecord&) = delete;
    CodecRecord& operator=(const CodecRecord&) = delete;

    bool Ready() const { return Ready_; }
    JPEG_CORE_PROPERTIES& Props() { return Props_; }

private:
    JPEG_CORE_PROPERTIES Props_;
    bool Ready_ = false;
};

// Lends the comment to a read as its buffer, and cuts it at its first zero
// byte when the read is over, however it ends.
class CommentLoan {
public:
    CommentLoan(AnsiString& comment, JPEG_CORE_PROPERTIES& props) : Comment_(comment)
    {
        Comment_.assign(kCommentBuffer, '\0');
        props.jprops.jpeg_comment = Comment_.data();
        props.jprops.jpeg_comment_size = kCommentBuffer;
    }
    ~CommentLoan() { Comment_.resize(std::strlen(Comment_.c_str())); }
    CommentLoan(const CommentLoan&) = delete;
    CommentLoan& operator=(const CommentLoan&) = delete;

private:
    AnsiString& Comment_;
};

int ImageMode(bool fromFile, int scale)
{
    switch (scale) {
    case 1:
        return fromFile ? IJL_JFILE_READONEHALF : IJL_JBUFF_READONEHALF;
    case 2:
        return fromFile ? IJL_JFILE_READONEQUARTER : IJL_JBUFF_READONEQUARTER;
    case 3:
        return fromFile ? IJL_JFILE_READONEEIGHTH : IJL_JBUFF_READONEEIGHTH;
    default:
        return fromFile ? IJL_JFILE_READWHOLEIMAGE : IJL_JBUFF_READWHOLEIMAGE;
    }
}

// Four-channel JPEGs (CMYK, YCCK) are turned into BGR by the codec like the
// others; other channel counts ask for pixels that the codec refuses.
void SetUpColour(JPEG_CORE_PROPERTIES& p)
{
    switch (p.JPGChannels) {
    case 1:
        p.JPGColor = IJL_G;
        break;
    case 3:
        p.JPGColor = IJL_YCBCR;
        break;
    case 4:
        p.JPGColor = IJL_YCBCRA_FPX;
        break;
    default:
        p.JPGColor = IJL_OTHER;
        p.DIBChannels = p.JPGChannels;
        p.DIBColor = IJL_OTHER;
        return;
    }
    p.DIBChannels = 3;
    p.DIBColor = IJL_BGR;
}

// The luminance of a BGR image in one-byte rows aligned to 4 bytes.
std::vector<std::uint8_t> GreyRows(const QImage& image)
{
    const int width = image.width();
    const std::size_t stride = std::size_t(DibAlignedRowBytes(width, 1));
    std::vector<std::uint8_t> grey(stride * std::size_t(image.height()));
    for (int y = 0; y < image.height(); ++y) {
        const std::uint8_t* bgr = image.constScanLine(y);
        std::uint8_t* out = grey.data() + stride * std::size_t(y);
        for (int x = 0; x < width; ++x, bgr += 3)
            out[x] = std::uint8_t((29 * bgr[0] + 150 * bgr[1] + 77 * bgr[2] + 128) >> 8);
    }
    return grey;
}

void SetSavePixels(JPEG_CORE_PROPERTIES& p, const QImage& image, std::uint8_t pixelFormat,
                   std::vector<std::uint8_t>& grey)
{
    switch (pixelFormat) {
    case 0:
        p.DIBChannels = 3;
        p.DIBColor = IJL_BGR;
        // Writes only read the section; reading it this way keeps a shared
        // bitmap shared.
        p.DIBBytes = const_cast<std::uint8_t*>(image.constBits());
        break;
    case 1:
        p.DIBChannels = 1;
        p.DIBColor = IJL_G;
        grey = GreyRows(image);
        p.DIBBytes = grey.data();
        break;
    default:
        throw EInvalidOperation("Cannot save bitmap as JPEG with specified PixelFormat");
    }
    p.DIBWidth = image.width();
    p.DIBHeight = -image.height();
    p.DIBPadBytes = DibPadBytes(image.width(), p.DIBChannels);
}

std::unique_ptr<TBitmap> CopyOf(const TBitmap* bitmap)
{
    auto copy = std::make_unique<TBitmap>();
    copy->Assign(bitmap);
    return copy;
}

// A failed decode may have written part of the pixels, or none of what was
// there before (memory of an earlier photo): all of them go black.
void Blank(TBitmap& bitmap)
{
    const int width = bitmap.GetWidth();
    const int height = bitmap.GetHeight();
    bitmap.SetSize(0, 0);
    bitmap.SetSize(width, height);
}

// A turned read holds the pixels as stored beside the upright ones.
void CountStoredCopy(TIJpeg::THeaderCost& cost)
{
    for (int scale = 0; scale < 4; ++scale) {
        const TScaledSize size = ScaleDimensions(std::uint32_t(cost.Width), std::uint32_t(cost.Height), scale);
        cost.Bytes[scale] += std::int64_t(DibAlignedRowBytes(int(size.Width), 3)) * size.Height;
    }
}

TPixelRows Rows(const TDIBSection& section)
{
    return {section.Bits, section.Width, section.Height, section.RowBytes};
}

bool Covers(const TRect& rect, const TGraphic& graphic)
{
    return rect.Left == 0 && rect.Top == 0 && rect.Right == graphic.GetWidth() && rect.Bottom == graphic.GetHeight();
}

}  // namespace

TIJpeg::TIJpeg() : Bitmap_(std::make_unique<TBitmap>()) {}

TIJpeg::~TIJpeg() = default;

std::unique_ptr<TGraphic> TIJpeg::Create() const
{
    return std::make_unique<TIJpeg>();
}

// --- Loading and decoding ---------------------------------------------------

void TIJpeg::NewLoad()
{
    Decoded_ = false;
    Shared_ = std::make_shared<TSharedDecode>();
}

void TIJpeg::LoadFromFile(const AnsiString& fileName)
{
    FileName_ = fileName;
    FromFile_ = true;
    FromStream_ = false;
    NewLoad();
    Orientation_ = AutoOrientation_ ? std::uint8_t(ReadOrientation(fileName)) : 1;
    if (DeferredDecoding)
        ReadHeader();
    else
        Decode();
}

void TIJpeg::LoadFromStream(TStream& stream)
{
    // Read before any state changes, so a failing stream leaves the graphic
    // as it was.
    std::vector<std::uint8_t> data(std::size_t(std::max<std::int64_t>(stream.Size() - stream.Position(), 0)));
    stream.ReadBuffer(data.data(), std::int64_t(data.size()));
    FromStream_ = true;
    FromFile_ = false;
    NewLoad();
    Orientation_ = 1;
    SourceData_ = std::move(data);
    if (DeferredDecoding)
        ReadHeader();
    else
        Decode();
}

int TIJpeg::ReadParams(JPEG_CORE_PROPERTIES& p, TNativePath& path)
{
    if (FromFile_) {
        path = NativePath(FileName_);
        p.JPGFile = &path;
    } else if (FromStream_) {
        p.JPGBytes = SourceData_.data();
        p.JPGSizeBytes = SourceData_.size();
    }
    return ijlRead(&p, FromFile_ ? IJL_JFILE_READPARAMS : IJL_JBUFF_READPARAMS);
}

// A header that cannot be read, or that claims more than the codec's bound
// at this scale, leaves the size as it was; the first decode reports it.
void TIJpeg::ReadHeader()
{
    CodecRecord record;
    if (!record.Ready())
        return;
    JPEG_CORE_PROPERTIES& p = record.Props();
    CommentLoan loan(Comment, p);
    TNativePath path;
    HeaderCost_ = {};
    const int result = ReadParams(p, path);
    // Over the bound, the header still says what the image would cost.
    if (result == IJL_OK || result == IJL_INVALID_SIZE) {
        HeaderCost_ = {p.JPGWidth, p.JPGHeight, {}};
        std::copy(std::begin(p.jprops.read_bytes), std::end(p.jprops.read_bytes), HeaderCost_.Bytes);
        if (Orientation_ != 1)
            CountStoredCopy(HeaderCost_);
    }
    // Nor is memory claimed for a size that no read at this scale may fill.
    if (result != IJL_OK || HeaderCost_.Bytes[std::min<int>(Scale_, 3)] > IJL_MaxReadBytes())
        return;
    const TScaledSize size = Upright(ScaleDimensions(std::uint32_t(p.JPGWidth), std::uint32_t(p.JPGHeight), Scale_));
    if (Bitmap_)
        Resize(int(size.Width), int(size.Height), false);
}

void TIJpeg::Decode()
{
    DecodeInto(nullptr);
}

void TIJpeg::DecodeInto(TBitmap* target)
{
    if (!Decoded_ && !TakeSharedDecode()) {
        if (!DecodeSource(target))
            throw EReadError(FromFile_ ? "Error reading JPEG from file \"" + SystemPath(FileName_) + "\""
                                       : "Error reading JPEG from stream");
        if (Shared_ && Bitmap_)
            Shared_->Pixels = Bitmap_->Image();
    }
    Shared_.reset();
    Decoded_ = true;
    FromFile_ = false;
    FromStream_ = false;
    FileName_.clear();
}

bool TIJpeg::AdoptPixels(const QImage& pixels)
{
    if (Decoded_ || !FromFile_ || !Shared_ || !Bitmap_ || pixels.format() != QImage::Format_BGR888 ||
        pixels.width() != GetWidth() || pixels.height() != GetHeight())
        return false;
    Shared_->Pixels = pixels;
    Decode();  // takes them as a copy's decode
    return true;
}

// True when another copy of the same load has decoded it already.
bool TIJpeg::TakeSharedDecode()
{
    if (!Shared_ || Shared_->Pixels.isNull())
        return false;
    if (!Bitmap_)
        Bitmap_ = std::make_unique<TBitmap>();
    Bitmap_->SetImage(Shared_->Pixels);
    return true;
}

// False when a read from a file or stream failed; a codec that cannot be
// initialised, or no source at all, counts as done.
bool TIJpeg::DecodeSource(TBitmap* target)
{
    CodecRecord record;
    if (!record.Ready())
        return true;
    CommentLoan loan(Comment, record.Props());
    return ReadImage(record.Props(), target) || !(FromFile_ || FromStream_);
}

bool TIJpeg::ReadImage(JPEG_CORE_PROPERTIES& p, TBitmap* target)
{
    TNativePath path;
    if (ReadParams(p, path) != IJL_OK)
        return false;
    const TScaledSize size = ScaleDimensions(std::uint32_t(p.JPGWidth), std::uint32_t(p.JPGHeight), Scale_);
    const int width = int(size.Width);
    const int height = int(size.Height);
    SetUpColour(p);
    const TScaledSize upright = Upright(size);
    TBitmap& pixels = Destination(int(upright.Width), int(upright.Height), target);
    TDIBSection section;
    if (!pixels.GetDIBSection(section))
        return true;
    // A photo to be turned is decoded as stored, then turned into place.
    TBitmap stored;
    TDIBSection decoded = section;
    if (Orientation_ != 1) {
        stored.SetImage(TakeSpare());
        stored.SetSizeForWriting(width, height);
        stored.GetDIBSection(decoded);
    }
    p.DIBWidth = width;
    p.DIBHeight = -height;
    p.DIBPadBytes = DibPadBytes(width, p.DIBChannels);
    p.DIBBytes = decoded.Bits;
    const int result = ijlRead(&p, ImageMode(FromFile_, Scale_));
    if (result >= 0)
        pixels.Modified = true;
    if (decoded.Bits != section.Bits) {
        if (result == IJL_OK)
            TurnUpright(Rows(decoded), Rows(section), Orientation_);
        QImage memory = stored.Image();
        stored.SetSize(0, 0);
        KeepSpare(std::move(memory));
    }
    if (result != IJL_OK)
        Blank(pixels);
    if (result == IJL_OK && &pixels != Bitmap_.get()) {
        Bitmap_->Assign(&pixels);
        Changed();
    }
    return result == IJL_OK;
}

// A draw over the whole of a bitmap of the image's size, whose pixels are
// its own, has the pixels decoded straight into it; the graphic then shares
// them. Any other decode goes into the graphic's bitmap.
TBitmap& TIJpeg::Destination(int width, int height, TBitmap* target)
{
    if (!Bitmap_)
        Bitmap_ = std::make_unique<TBitmap>();
    if (target && target != Bitmap_.get() && target->GetWidth() == width && target->GetHeight() == height &&
        target->Image().isDetached())
        return *target;
    Bitmap_->SetSizeForWriting(width, height);
    Changed();
    return *Bitmap_;
}

// Both sides at once: one allocation instead of two. Pixels that are not
// kept are dropped rather than copied into the new size, or copied away from
// a bitmap that shares them only to be overwritten.
void TIJpeg::Resize(int width, int height, bool keepPixels)
{
    if (!keepPixels &&
        (width != Bitmap_->GetWidth() || height != Bitmap_->GetHeight() || !Bitmap_->Image().isDetached()))
        Bitmap_->SetSize(0, 0);
    Bitmap_->SetSize(width, height);
    Changed();
}

TScaledSize TIJpeg::Upright(const TScaledSize& stored) const
{
    return SwapsAxes(Orientation_) ? TScaledSize{stored.Height, stored.Width} : stored;
}

void TIJpeg::SetAutoOrientation(bool on)
{
    AutoOrientation_ = on;
}

bool TIJpeg::AutoOrientation()
{
    return AutoOrientation_;
}

// Only decoded pixels are worth keeping; a pending image's are of no use.
void TIJpeg::SetScale(std::uint8_t value)
{
    Scale_ = value;
    if (!Decoded_)
        Shared_ = std::make_shared<TSharedDecode>();  // another scale, another decode
    if (DeferredDecoding && Bitmap_) {
        const TScaledSize size = ScaleDimensions(std::uint32_t(GetWidth()), std::uint32_t(GetHeight()), value);
        Resize(int(size.Width), int(size.Height), Decoded_);
    }
}

// --- Drawing and size -------------------------------------------------------

// Over the whole of a bitmap of the image's size nothing is painted: the
// target holds the same pixels as the graphic, decoded into it or shared.
void TIJpeg::Draw(TCanvas& canvas, const TRect& rect)
{
    TBitmap* target = canvas.TargetBitmap();
    const bool whole = target && Covers(rect, *target);
    if (!Decoded_ && DeferredDecoding)
        DecodeInto(whole ? target : nullptr);
    if (!Bitmap_)
        return;
    if (whole && Covers(rect, *Bitmap_))
        target->Assign(Bitmap_.get());
    else
        canvas.StretchDraw(rect, *Bitmap_);
}

bool TIJpeg::GetEmpty() const
{
    return !Bitmap_;
}

int TIJpeg::GetWidth() const
{
    return Bitmap_ ? Bitmap_->GetWidth() : -1;
}

int TIJpeg::GetHeight() const
{
    return Bitmap_ ? Bitmap_->GetHeight() : -1;
}

void TIJpeg::SetWidth(int value)
{
    if (Bitmap_) {
        Bitmap_->SetWidth(value);
        Changed();
    }
}

void TIJpeg::SetHeight(int value)
{
    if (Bitmap_) {
        Bitmap_->SetHeight(value);
        Changed();
    }
}

std::uintptr_t TIJpeg::GetPalette() const
{
    return Bitmap_ ? Bitmap_->GetPalette() : 0;
}

bool TIJpeg::GetTransparent() const
{
    return Bitmap_ && Bitmap_->GetTransparent();
}

// --- Copies -----------------------------------------------------------------

void TIJpeg::Assign(const TGraphic* source)
{
    if (source == this)
        return;
    if (!source) {
        Bitmap_.reset();
        Decoded_ = true;
        Shared_.reset();
    } else if (const auto* jpeg = dynamic_cast<const TIJpeg*>(source)) {
        AssignJpeg(*jpeg);
    } else if (const auto* bitmap = dynamic_cast<const TBitmap*>(source)) {
        Bitmap_ = CopyOf(bitmap);
        Decoded_ = true;
        Shared_.reset();
    } else {
        TGraphic::Assign(source);
    }
}

// A pending source gives a pending copy that decodes from the same source.
void TIJpeg::AssignJpeg(const TIJpeg& source)
{
    Bitmap_ = CopyOf(source.Bitmap_.get());
    DeferredDecoding = source.DeferredDecoding;
    FromFile_ = source.FromFile_;
    FromStream_ = source.FromStream_;
    FileName_ = source.FileName_;
    SourceData_ = source.SourceData_;
    Scale_ = source.Scale_;
    Orientation_ = source.Orientation_;
    Decoded_ = source.Decoded_;
    Shared_ = source.Shared_;
    SetWidth(source.GetWidth());
    SetHeight(source.GetHeight());
    Comment = source.Comment;
    Quality = source.Quality;
    PixelFormat = source.PixelFormat;
    Progressive = source.Progressive;
    ProgressiveDisplay = source.ProgressiveDisplay;
    FastDisplay = source.FastDisplay;
}

void TIJpeg::AssignTo(TGraphic* target) const
{
    if (auto* jpeg = dynamic_cast<TIJpeg*>(target)) {
        jpeg->Assign(this);
        return;
    }
    if (!target)
        throw EConvertError(AnsiString("Cannot assign a ") + ClassName() + " to a nil");
    // Decoding only fills in what the graphic already stands for, and no
    // TIJpeg is created const.
    auto& self = const_cast<TIJpeg&>(*this);
    if (!self.Decoded_)
        self.Decode();
    target->Assign(GetEmpty() ? nullptr : Bitmap_.get());
}

bool TIJpeg::Equals(const TGraphic* other) const
{
    if (!Bitmap_)
        return !other;
    const auto* jpeg = dynamic_cast<const TIJpeg*>(other);
    return jpeg && jpeg->Bitmap_.get() == Bitmap_.get();
}

// --- Saving -----------------------------------------------------------------

void TIJpeg::SaveToFile(const AnsiString& fileName)
{
    const TNativePath path = NativePath(fileName);
    Save(
        [&](JPEG_CORE_PROPERTIES& p) {
            p.JPGFile = &path;
            return ijlWrite(&p, IJL_JFILE_WRITEWHOLEIMAGE);
        },
        "Error writing JPEG to file. ");
}

void TIJpeg::SaveToStream(TStream& stream)
{
    Save(
        [&](JPEG_CORE_PROPERTIES& p) {
            const std::size_t capacity = std::size_t(p.JPGWidth) * std::size_t(p.JPGHeight) * 3;
            const auto buffer = std::make_unique_for_overwrite<std::uint8_t[]>(capacity);
            p.JPGFile = nullptr;
            p.JPGBytes = buffer.get();
            p.JPGSizeBytes = capacity;
            const int result = ijlWrite(&p, IJL_JBUFF_WRITEWHOLEIMAGE);
            if (result == IJL_OK)
                stream.WriteBuffer(buffer.get(), std::int64_t(p.JPGSizeBytes));
            return result;
        },
        "Error writing JPEG to stream. ");
}

void TIJpeg::WriteData(TStream& stream)
{
    SaveToStream(stream);
}

// Bitmaps are always 24-bit here, so there is no pixel format to set first.
// A graphic without a bitmap hands the codec no pixels and gets its error.
void TIJpeg::Save(const Writer& write, const char* failure)
{
    if (!Decoded_)
        Decode();
    CodecRecord record;
    if (!record.Ready())
        return;
    JPEG_CORE_PROPERTIES& p = record.Props();
    const QImage image = Bitmap_ ? Bitmap_->Image() : QImage();
    std::vector<std::uint8_t> grey;
    SetSavePixels(p, image, PixelFormat, grey);
    p.JPGWidth = image.width();
    p.JPGHeight = image.height();
    p.JPGChannels = 3;
    p.JPGColor = IJL_YCBCR;
    p.jquality = Quality;
    p.jprops.jpeg_comment = Comment.data();
    // The size field has 16 bits: a longer comment is cut, not wrapped around.
    p.jprops.jpeg_comment_size = std::uint16_t(std::min<std::size_t>(Comment.size() + 1, 0xFFFF));
    if (Progressive)
        p.jprops.progressive_found = 1;
    const int result = write(p);
    if (result != IJL_OK)
        throw EWriteError(failure + AnsiString(ijlErrorStr(result)));
}

// --- Clipboard --------------------------------------------------------------

void TIJpeg::LoadFromClipboardFormat(const QImage& data)
{
    if (Bitmap_)
        Bitmap_->LoadFromClipboardFormat(data);
}

void TIJpeg::SaveToClipboardFormat(QImage& data)
{
    if (Bitmap_)
        Bitmap_->SaveToClipboardFormat(data);
}

// --- Registration -----------------------------------------------------------

namespace {

std::unique_ptr<TGraphic> NewJpeg()
{
    return std::make_unique<TIJpeg>();
}

}  // namespace

void RegisterJpegFormat()
{
    // Once: a second registration would only shadow the first.
    if (TPicture::FileFormat("jpg") != &NewJpeg)
        TPicture::RegisterFileFormat("jpg", "JPEG Image", &NewJpeg);
}
