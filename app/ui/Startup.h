#pragma once
// The program's start: the main window, shown at once, then the navigator,
// which needs the settings key that the main window's first show opens.

// False when start-up failed and the program must end.
bool CreateForms();
// Releases the windows (the navigator and the About windows with the main
// window that owns them).
void DestroyForms();
