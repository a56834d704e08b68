#pragma once
// The program's own arguments: `pellimar [ALBUM]`, --help, --version. Qt
// takes its own arguments (-platform, -display, ...) out of the list first.

#include "platform/NativePath.h"

#include <optional>
#include <string>
#include <vector>

enum class TRequest { Run, Help, Version };

// --help (-h) or --version (-V) before any "--", looked for before Qt
// starts: they print and end the program without a display.
TRequest RequestOf(const std::vector<std::string>& arguments);

// What the arguments that Qt left (the program's name excluded) ask for:
// the album folder, if one is given, or what is wrong with them.
struct TAlbumArgument {
    std::optional<TNativePath> Folder;
    std::string Error;  // empty when the arguments are right
};
TAlbumArgument AlbumArgument(const std::vector<std::string>& arguments);

// The text of --help.
std::string HelpText();
