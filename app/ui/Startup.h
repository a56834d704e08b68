#pragma once
// The program's start: the album root, then the main window, shown at once,
// then the navigator, which needs the settings key that the main window's
// first show opens.

// Started without an album folder: where the current directory holds no
// album, enters the last album shown or one the user chooses.
void FindStartAlbum();
// False when start-up failed and the program must end.
bool CreateForms();
// Releases the windows (the navigator and the About windows with the main
// window that owns them).
void DestroyForms();
