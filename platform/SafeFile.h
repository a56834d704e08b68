#pragma once
// The one way a file is replaced: the new contents are written beside it,
// flushed to disk, renamed over it and the folder synced, so that a failure,
// a full disk or a kill leaves the old file or the new one, whole.
//
// Where the file system allows it the new file has no name until it is
// complete. Otherwise, and for the moment between naming it and renaming
// it, it is named ".<name>.pellimar<N>.tmp" beside the target and locked
// while its writer lives; the next replacement of the same target removes
// such files whose writer is gone.

#include "platform/NativePath.h"

#include <ctime>
#include <string_view>
#include <sys/types.h>

class TFileReplacement {
public:
    // Created() is false when nothing can be created beside `target`;
    // errno then says why.
    explicit TFileReplacement(TNativePath target);
    // An uncommitted replacement leaves the target as it was and nothing
    // beside it.
    ~TFileReplacement();
    TFileReplacement(const TFileReplacement&) = delete;
    TFileReplacement& operator=(const TFileReplacement&) = delete;

    bool Created() const { return Fd_ >= 0; }
    bool Write(const void* data, std::size_t size);
    bool Write(std::string_view bytes) { return Write(bytes.data(), bytes.size()); }
    bool SetMode(mode_t mode);
    // Access and modification times, once everything is written.
    bool SetTimes(const struct timespec times[2]);
    // Flushes, puts the new file in the target's place and syncs the folder.
    // False when any step failed; the target is then unchanged.
    bool Commit();
    // The same for a target that must not exist yet: false (EEXIST) when it
    // does, and it is never replaced.
    bool CommitNew();

private:
    // Flushes, names the new file (over the target when `replacing`) and
    // syncs the folder.
    bool Finish(bool replacing);
    bool NameBeside();
    void Discard();

    TNativePath Target_;
    TNativePath Path_;  // the temporary name, while the new file has one
    int Fd_ = -1;
};

// The whole file at once; false (errno set) when it stays as it was. A
// replaced file keeps its permissions; a new one gets the default ones.
bool ReplaceFile(const TNativePath& target, std::string_view bytes);

// Renames without ever replacing an existing `to`, also where the system
// has no exclusive rename; false with errno set otherwise (EXDEV across
// file systems).
bool RenameWithoutReplacing(const TNativePath& from, const TNativePath& to);

// Flushes a folder's entries to disk (fsync on the folder itself), so
// that renames and deletes in it outlast a power cut.
bool SyncDirectory(const TNativePath& folder);

// Removes the temporary files of replacements of `target` whose writer is
// gone (a writer killed before it named its file).
void RemoveAbandonedBeside(const TNativePath& target);

// The same, never through a second link, so that a kill never leaves the
// file under both names: where the system has no exclusive rename, the
// new name is looked at first, and the caller must keep others from taking
// it meanwhile (a lock of its own).
bool RenameWithoutLink(const TNativePath& from, const TNativePath& to);

// The temporary names that replacements of `target` use, slot by slot.
TNativePath TemporaryBeside(const TNativePath& target, unsigned slot);
// Off, every replacement writes under a temporary name, as on file systems
// without unnamed files (FAT, most FUSE ones); for tests.
void AllowUnnamedTemporaries(bool allowed);
