#include "FixtureAlbum.h"

#include "TempDir.h"

#include <QDir>

void FixtureAlbum::AddPhoto(const std::string& relative, int width, int height, std::uint32_t rgb)
{
    WriteFile(Root_ + "/" + relative + ".jpg", EncodeJpeg(width, height, rgb));
}

void FixtureAlbum::AddComment(const std::string& relative, const std::string& ansiText)
{
    WriteFile(Root_ + "/" + relative + ".txt", ansiText);
}

void FixtureAlbum::AddFolder(const std::string& relative)
{
    QDir().mkpath(QString::fromStdString(Root_ + "/" + relative));
}
