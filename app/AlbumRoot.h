#pragma once
// Where the album root comes from. Started inside an album, the root is the
// folder the program was started in and is never changed; before anything
// else runs, the program may enter the folder it was given, or, started
// where no album is, the last album it showed or one the user chooses.

#include "platform/NativePath.h"
#include "platform/Text.h"

#include <optional>
#include <string>

class TDialogs;
class TRegistry;

// The string value that keeps the root of the last album shown.
inline constexpr const char* LastAlbumValue = "DerAlbum";
// The caption of the folder chooser.
inline constexpr const char* ChooseAlbumCaption = "Choisissez le dossier de l'album";

// Whether the folder holds an album: a year folder named with four digits,
// the inbox A_Trier or the keyword database base.alb.
bool HoldsAlbum(const AnsiString& root);

// Makes the folder the current directory when it can be entered and
// listed; otherwise leaves the current directory as it was and returns the
// reason.
std::optional<std::string> EnterFolder(const TNativePath& folder);

// Keeps the current directory as the last album shown, when its name leads
// back to it. When the album shown before was another one, the last photo
// viewed (positions in that album's lists) becomes this album's last photo,
// as at a first run. False when the settings could not be written.
bool RememberAlbum(TRegistry& settings);

// Started without a folder: where the current directory holds no album,
// enters the last album of `settings` (null when the key cannot be read)
// while it still holds one, else asks for a folder with the chooser;
// cancelling it stays where the program was started.
void FindAlbum(const TRegistry* settings, TDialogs& dialogs);
