#pragma once
// Second names for one file. A photo's comment is given its new name before
// the photo moves and loses the old one after, so that at every moment it
// sits beside its photo under one of the two names.

#include "platform/Text.h"

// A new name for an existing file, never replacing an entry; false also
// across file systems and where the file system has no links.
bool LinkFile(const AnsiString& existing, const AnsiString& newName);
// How many names the file has; 0 when there is none.
int LinkCount(const AnsiString& path);
// Both names lead to the same file.
bool SameFile(const AnsiString& a, const AnsiString& b);
