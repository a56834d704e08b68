#pragma once
// What must hold of the album's folders after any save, whole or cut off:
// every photo's bytes once on disk under a ".jpg" name, with its own
// comment beside it (or none when it had none), no temporary name left, and
// every comment without photo still on disk under a name no photo pairs
// with, no other comment apart from a photo (a spare name of one), and no
// other file (a journal, a temporary copy) left behind.
// Photos and comments are told apart by their contents.

#include <map>
#include <string>
#include <vector>

std::string PhotoBytes(const std::string& id);
std::string CommentBytes(const std::string& id);

struct TExpected {
    std::vector<std::string> Photos;               // ids
    std::map<std::string, std::string> CommentOf;  // photo id to its comment's id, for those that have one
    std::vector<std::string> Orphans;              // ids of comments without photo
};

// The faults found in the folders (native paths); empty when it holds.
std::vector<std::string> CheckInvariant(const std::vector<std::string>& folders, const TExpected& expected);
// The ids of the photos named NNN.jpg in the folder, in name order: "C A B".
std::string NumberedOrder(const std::string& folder);
