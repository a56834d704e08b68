#include "TempDir.h"

#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <sys/stat.h>
#include <unistd.h>

TempDir::TempDir() : Path_(Dir_.path().toStdString())
{
    if (!Dir_.isValid())
        throw std::runtime_error("no temporary folder");
    Dir_.setAutoRemove(false);  // Qt's removal misses names that are not UTF-8
}

TempDir::~TempDir()
{
    std::error_code ignored;
    std::filesystem::permissions(Path_, std::filesystem::perms::owner_all, std::filesystem::perm_options::add, ignored);
    std::filesystem::remove_all(Path_, ignored);
}

std::string TempDir::File(const std::string& relative, const std::string& bytes) const
{
    const std::string path = *this / relative;
    WriteFile(path, bytes);
    return path;
}

void WriteFile(const std::string& path, const std::string& bytes)
{
    // Paths are bytes: names that are not UTF-8 stay as they are.
    std::error_code ignored;
    std::filesystem::create_directories(std::filesystem::path(path).parent_path(), ignored);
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

std::set<std::string> FolderNames(const std::string& folder)
{
    std::set<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        names.insert(entry.path().filename().string());
    return names;
}

bool PathExists(const std::string& path)
{
    std::error_code ignored;
    return std::filesystem::exists(path, ignored);
}

FileElsewhere::FileElsewhere(const std::string& beside)
{
    struct stat here, there;
    if (::stat(beside.c_str(), &here) == 0 && ::stat("/dev/shm", &there) == 0 && here.st_dev != there.st_dev)
        Path_ = "/dev/shm/pellimar-" + std::to_string(::getpid());
}

FileElsewhere::~FileElsewhere()
{
    if (!Path_.empty())
        ::unlink(Path_.c_str());
}
