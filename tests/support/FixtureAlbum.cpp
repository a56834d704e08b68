#include "FixtureAlbum.h"

#include "TempDir.h"

#include <QDir>
#include <QImage>
#include <QRandomGenerator>

void FixtureAlbum::AddPhoto(const std::string& relative, int width, int height, std::uint32_t rgb)
{
    WriteFile(Root_ + "/" + relative + ".jpg", EncodeJpeg(width, height, rgb));
}

void FixtureAlbum::AddTexturedPhoto(const std::string& relative, int width, int height, unsigned seed)
{
    WriteFile(Root_ + "/" + relative + ".jpg", EncodeJpeg(TexturedImage(width, height, seed), 90));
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
