#pragma once
// The one way a file is replaced: the new contents are written beside it,
// flushed to disk, renamed over it and the folder synced, so that a failure,
// a full disk or a kill leaves the old file or the new one, whole.

#include <string>
#include <string_view>
#include <sys/types.h>

class TFileReplacement {
public:
    // `target` is a native path (see NativePath). Created() is false when
    // nothing can be created beside it; errno then says why.
    explicit TFileReplacement(std::string target);
    // An uncommitted replacement leaves the target as it was and nothing
    // beside it.
    ~TFileReplacement();
    TFileReplacement(const TFileReplacement&) = delete;
    TFileReplacement& operator=(const TFileReplacement&) = delete;

    bool Created() const { return Fd_ >= 0; }
    bool Write(const void* data, std::size_t size);
    bool Write(std::string_view bytes) { return Write(bytes.data(), bytes.size()); }
    bool SetMode(mode_t mode);
    // Flushes, puts the new file in the target's place and syncs the folder.
    // False when any step failed; the target is then unchanged.
    bool Commit();

private:
    std::string Target_;
    std::string Path_;  // the file beside the target while it is being written
    int Fd_ = -1;
};

// The whole file at once; false (errno set) when it stays as it was. A
// replaced file keeps its permissions; a new one gets the default ones.
bool ReplaceFile(const std::string& target, std::string_view bytes);
