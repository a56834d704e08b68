#pragma once
// The clipboard, replaceable like the shell: the desktop's unless another
// is installed.

#include <QImage>

class TClipboard {
public:
    virtual ~TClipboard() = default;
    // Replaces what the clipboard holds with a picture.
    virtual void SetImage(const QImage& image) = 0;
};

TClipboard& Clipboard();
// Installs the clipboard used from now on (none: the desktop's); the
// caller keeps it alive.
void SetClipboard(TClipboard* clipboard);
// The desktop's clipboard.
TClipboard& SystemClipboard();
