#pragma once
// File operations on native paths (see NativePath) that a caller resolved
// once: a second name for a file and whether two names lead to one file.
// A photo's comment gets its new name as a second link before the photo
// moves and loses the old one after, so that at every moment it sits
// beside its photo under one of the two names.

#include "platform/NativePath.h"

// A new name for an existing file, never replacing an entry; false also
// across file systems and where the file system has no links.
bool LinkFile(const TNativePath& existing, const TNativePath& newName);
// How many names the regular file has; 0 when there is none.
int LinkCount(const TNativePath& path);
bool SameFile(const TNativePath& a, const TNativePath& b);
