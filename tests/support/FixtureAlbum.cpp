#include "FixtureAlbum.h"

#include "TempDir.h"

#include <QDir>
#include <QImage>
#include <QPainter>
#include <QRandomGenerator>

#include <utility>

void FixtureAlbum::AddPhoto(const std::string& relative, int width, int height, std::uint32_t rgb)
{
    WriteFile(Root_ + "/" + relative + ".jpg", EncodeJpeg(width, height, rgb));
}

void FixtureAlbum::AddTexturedPhoto(const std::string& relative, int width, int height, unsigned seed)
{
    WriteFile(Root_ + "/" + relative + ".jpg", EncodeJpeg(TexturedImage(width, height, seed), 90));
}

void FixtureAlbum::AddOrientedPhoto(const std::string& relative, const QImage& stored, int orientation)
{
    WriteFile(Root_ + "/" + relative + ".jpg", OrientedJpeg(stored, orientation));
}

std::string OrientedJpeg(const QImage& stored, int orientation, ExifByteOrder order)
{
    ExifIfd ifd0;
    ifd0.Orientation(std::uint16_t(orientation));
    return EncodeJpeg(stored, 95, {{JPEG_APP0 + 1, ExifPayload(ifd0, order)}});
}

namespace {

enum TCorner { TopLeft, TopRight, BottomLeft, BottomRight };

// For each orientation, the stored corners that stand top-left and
// top-right once upright. The tag names the side where the stored first
// row and first column stand: 1 top/left, 2 top/right, 3 bottom/right,
// 4 bottom/left, 5 left/top, 6 right/top, 7 right/bottom, 8 left/bottom.
constexpr std::pair<TCorner, TCorner> UprightTop[9] = {
    {TopLeft, TopRight},        // (none)
    {TopLeft, TopRight},        // 1
    {TopRight, TopLeft},        // 2
    {BottomRight, BottomLeft},  // 3
    {BottomLeft, BottomRight},  // 4
    {TopLeft, BottomLeft},      // 5
    {BottomLeft, TopLeft},      // 6
    {BottomRight, TopRight},    // 7
    {TopRight, BottomRight},    // 8
};

QRect CornerBlock(TCorner corner, const QSize& size, int mark)
{
    const int x = corner == TopRight || corner == BottomRight ? size.width() - mark : 0;
    const int y = corner == BottomLeft || corner == BottomRight ? size.height() - mark : 0;
    return {x, y, mark, mark};
}

}  // namespace

QImage MarkedCorners(int width, int height, int mark, int orientation)
{
    const bool swapped = orientation >= 5 && orientation <= 8;
    const QSize size = swapped ? QSize(height, width) : QSize(width, height);
    QImage stored(size, QImage::Format_RGB888);
    stored.fill(QColor(128, 128, 128));
    QPainter painter(&stored);
    const auto [red, green] = UprightTop[orientation];
    painter.fillRect(CornerBlock(red, size, mark), QColor(230, 20, 20));
    painter.fillRect(CornerBlock(green, size, mark), QColor(20, 200, 20));
    return stored;
}

QImage TexturedImage(int width, int height, unsigned seed)
{
    QImage image(width, height, QImage::Format_RGB888);
    QRandomGenerator grain(seed);
    for (int y = 0; y < height; ++y) {
        uchar* row = image.scanLine(y);
        for (int x = 0; x < width; ++x, row += 3) {
            const int noise = int(grain.bounded(32));
            row[0] = uchar((x * 255 / width + seed * 40 + noise) & 0xFF);
            row[1] = uchar((y * 255 / height + noise) & 0xFF);
            row[2] = uchar(((x + y) * 3 + seed * 90) & 0xFF);
        }
    }
    return image;
}

void FixtureAlbum::AddComment(const std::string& relative, const std::string& ansiText)
{
    WriteFile(Root_ + "/" + relative + ".txt", ansiText);
}

void FixtureAlbum::AddFolder(const std::string& relative)
{
    QDir().mkpath(QString::fromStdString(Root_ + "/" + relative));
}
