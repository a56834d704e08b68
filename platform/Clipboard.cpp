#include "platform/Clipboard.h"

namespace {
TClipboard* Current = nullptr;
}

TClipboard& Clipboard()
{
    return *Current;
}

void SetClipboard(TClipboard* clipboard)
{
    Current = clipboard;
}
