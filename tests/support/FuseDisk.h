#pragma once
// A disk formatted for Windows, for one test: an image file formatted as
// exFAT or NTFS and mounted through FUSE on a folder of its own (a loop
// device for exFAT), unmounted and removed at the end. Needs the superuser,
// /dev/fuse and the formatting and mounting tools.

#include "TempDir.h"

#include <string>

class FuseDisk {
public:
    enum Kind { ExFat, Ntfs };

    explicit FuseDisk(Kind kind, int megabytes = 48);
    ~FuseDisk();
    FuseDisk(const FuseDisk&) = delete;
    FuseDisk& operator=(const FuseDisk&) = delete;

    // Whether this machine can mount FUSE file systems at all.
    static bool Possible() { return PathExists("/dev/fuse"); }
    // The mounted folder; empty when mounting failed, and Error() says why.
    const std::string& Path() const { return Path_; }
    const std::string& Error() const { return Error_; }

private:
    bool Run(const std::vector<std::string>& command, std::string* output = nullptr);

    TempDir Dir_;
    std::string Loop_;
    std::string Path_;
    std::string Error_;
};

const char* KindName(FuseDisk::Kind kind);

// Dates a file or folder an hour back, as an album's months last changed
// long ago; false when the disk did not keep it. Both times are given: the
// exFAT daemon leaves them alone when asked to keep one of them.
bool DateLongAgo(const std::string& path);
