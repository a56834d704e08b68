#include "TempDir.h"

#include <QDir>
#include <QFileInfo>
#include <fstream>
#include <sstream>
#include <stdexcept>

TempDir::TempDir() : Path_(Dir_.path().toStdString())
{
    if (!Dir_.isValid())
        throw std::runtime_error("no temporary folder");
}

void WriteFile(const std::string& path, const std::string& bytes)
{
    QDir().mkpath(QFileInfo(QString::fromStdString(path)).path());
    std::ofstream out(path, std::ios::binary);
    out << bytes;
    if (!out)
        throw std::runtime_error("cannot write " + path);
}

std::string ReadFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

bool PathExists(const std::string& path)
{
    return QFileInfo::exists(QString::fromStdString(path));
}
