#pragma once
// A fresh folder for one test, removed with everything in it afterwards.

#include <QTemporaryDir>
#include <set>
#include <string>

class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    // The folder, and a path inside it, as UTF-8 text.
    const std::string& Path() const { return Path_; }
    std::string operator/(const std::string& relative) const { return Path_ + "/" + relative; }
    // Writes a file of these bytes in the folder; its path.
    std::string File(const std::string& relative, const std::string& bytes) const;

private:
    QTemporaryDir Dir_;
    std::string Path_;
};

// Writes bytes to a file, creating the folders on the way.
void WriteFile(const std::string& path, const std::string& bytes);
std::string ReadFile(const std::string& path);
bool PathExists(const std::string& path);
// Everything in a folder but "." and "..", as stored on disk.
std::set<std::string> FolderNames(const std::string& folder);

// A file path on another file system than `beside` (tmpfs in /dev/shm),
// removed at the end; empty when this machine has none.
class FileElsewhere {
public:
    explicit FileElsewhere(const std::string& beside);
    ~FileElsewhere();
    FileElsewhere(const FileElsewhere&) = delete;
    FileElsewhere& operator=(const FileElsewhere&) = delete;
    const std::string& Path() const { return Path_; }

private:
    std::string Path_;
};
