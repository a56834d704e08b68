#include "platform/ui/Controls.h"

#include <QApplication>

void Beep()
{
    QApplication::beep();
}
