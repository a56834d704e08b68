#pragma once
// The clipboard, replaceable like the dialogs: the program installs the
// system's, tests may script one.

#include <QImage>

class TClipboard {
public:
    virtual ~TClipboard() = default;
    // Replaces what the clipboard holds with a picture.
    virtual void SetImage(const QImage& image) = 0;
};

TClipboard& Clipboard();
// Installs the clipboard used from now on; the caller keeps it alive.
void SetClipboard(TClipboard* clipboard);
