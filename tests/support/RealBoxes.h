#pragma once
// Answers the real message boxes as a user does, from inside their modal
// loop: Escape, or the box's close button.

#include "platform/Dialogs.h"

#include <functional>

class QMessageBox;

enum class Closing { Escape, CloseBox };

// Runs `ask` and closes the box it opens; `look` sees the box first.
TModalResult CloseTheBox(Closing how, const std::function<TModalResult()>& ask,
                         const std::function<void(QMessageBox&)>& look = {});
