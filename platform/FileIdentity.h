#pragma once
// What tells one state of a file from another without reading it: the file
// itself (device and inode), its size, and its modification and change
// times. A file rewritten in place, or replaced by another through a
// rename, has another identity; the change time also catches a rewrite
// whose modification time was set back.

#include "platform/Text.h"

#include <cstdint>
#include <optional>

struct stat;

struct TFileIdentity {
    std::uint64_t Device = 0;
    std::uint64_t Inode = 0;
    std::int64_t Size = 0;
    std::int64_t Modified = 0;  // nanoseconds
    std::int64_t Changed = 0;   // nanoseconds
    bool operator==(const TFileIdentity&) const = default;
};

// The identity of what `st` describes.
TFileIdentity IdentityOf(const struct stat& st);
// The identity of the regular file at an album path; none when there is no
// regular file there.
std::optional<TFileIdentity> IdentifyFile(const AnsiString& path);
