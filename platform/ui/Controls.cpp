#include "platform/ui/Controls.h"

#include <QApplication>

namespace {
std::function<void()> Sound;
}

void Beep()
{
    if (Sound)
        Sound();
    else
        QApplication::beep();
}

void SetBeep(std::function<void()> beep)
{
    Sound = std::move(beep);
}
