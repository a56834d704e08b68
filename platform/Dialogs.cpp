#include "platform/Dialogs.h"

namespace {
TDialogs* Current = nullptr;
}

TDialogs& Dialogs()
{
    return *Current;
}

void SetDialogs(TDialogs* dialogs)
{
    Current = dialogs;
}
