#include "ScriptedClipboard.h"

ScriptedClipboard::ScriptedClipboard() : Previous_(&Clipboard())
{
    SetClipboard(this);
}

ScriptedClipboard::~ScriptedClipboard()
{
    SetClipboard(Previous_);
}

void ScriptedClipboard::SetImage(const QImage& image)
{
    Image = image;
    ++Writes;
}
