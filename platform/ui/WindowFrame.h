#pragma once
// The frame that the window manager puts around a top-level window: its
// borders, caption included. Under X11 the window manager is asked for it
// before the window is first shown, so that a window can be placed and
// sized by its outer edges from the start.

#include <QMargins>
#include <optional>

class QWidget;

// Under X11: the frame, none for a window that gets none (no window
// manager, full screen). Elsewhere nothing: Qt places such windows by
// their frames itself, once they have one.
std::optional<QMargins> X11WindowFrame(const QWidget* form);
