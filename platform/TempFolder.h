#pragma once
// A folder of the program's own for files handed to other programs: made
// in the system's temporary folder under a name nobody can guess, readable
// by this user alone, and removed with the files in it when the object
// goes.

#include "platform/Text.h"

class TTempFolder {
public:
    TTempFolder();
    ~TTempFolder();
    TTempFolder(const TTempFolder&) = delete;
    TTempFolder& operator=(const TTempFolder&) = delete;

    // False when no folder could be made; Path() is then empty.
    bool Created() const { return !Path_.empty(); }
    // The folder, without a final delimiter.
    const AnsiString& Path() const { return Path_; }

private:
    AnsiString Path_;
};
