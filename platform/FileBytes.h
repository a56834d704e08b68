#pragma once
// A whole file's bytes, opened the one way regular files are opened: never
// blocking on a pipe or a device in the file's place.

#include "platform/Files.h"
#include "platform/Text.h"

// Raises EFOpenError when the file cannot be opened (a folder or a special
// file included) and EReadError when reading fails part way.
AnsiString ReadFileBytes(const AnsiString& fileName);
// A file that `folder` listed; raising the same, the file named by the
// folder's path and the entry's name.
AnsiString ReadFileBytes(const TOpenFolder& folder, const TListedName& entry);
