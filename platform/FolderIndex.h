#pragma once
// The entries of one folder under the names the program gives them, and the
// rule that ties each name back to one entry on disk. A folder's index is
// kept while the folder is unchanged, so that looking up a name that is not
// there does not read a large folder again.

#include "platform/NativePath.h"
#include "platform/Text.h"

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

struct TFolderEntry {
    std::string Disk;    // the name's bytes on disk
    AnsiString Name;     // as the program sees it
    unsigned char Type;  // the listing's d_type: DT_DIR, DT_REG, DT_LNK, DT_UNKNOWN...
};

class TFolderIndex {
public:
    // Entries whose names hold '\' (a path delimiter of the album's paths)
    // or a character outside the code page are left out: no name of the
    // program could stand for them.
    void Add(std::string disk, unsigned char type);

    // The entry that `name` stands for: the one spelled as `name` in UTF-8,
    // else the first by bytes of those whose names equal it, else the first
    // of those equal to it without regard to case. Null when none is.
    const TFolderEntry* Find(const AnsiString& name) const;
    // True when `entry` (one of Entries()) is the one its own name stands
    // for: listing only such entries gives every listed name its own file,
    // and two names never share one.
    bool Owns(const TFolderEntry& entry) const;

    const std::vector<TFolderEntry>& Entries() const { return Entries_; }

private:
    // Entries equal without regard to case form a chain; an entry alone in
    // its chain owns its name without a lookup.
    struct TLink {
        std::size_t Next;
        bool Shared;
    };

    std::vector<TFolderEntry> Entries_;                        // in the order they were read
    std::vector<TLink> Links_;                                 // one for each entry
    std::unordered_map<AnsiString, std::size_t> ByUpperName_;  // the first entry of each chain
};

// Whether the file system that holds a native path keeps what an identity
// of a file or folder rests on: lasting file numbers, and a folder's times
// updated by every change of its entries. The ones a Linux disk is
// formatted with do; FAT, exFAT, NTFS and other FUSE file systems do not
// (a rename there leaves the folder's times alone).
bool KeepsFileIdentities(const TNativePath& path);

// The index of a native folder path: the kept one while the folder's
// TFileIdentity is unchanged, else read anew; never kept on a file system
// that does not keep identities. Null when the folder cannot be read.
std::shared_ptr<const TFolderIndex> IndexFolder(const TNativePath& path);

// How many times a folder was read for an index, for tests and benchmarks.
std::uint64_t FolderReads();
