#include "platform/ui/Face.h"

QString FormFaceName()
{
    return QStringLiteral("MS Sans Serif");
}

QFont FormFace(int pixels)
{
    QFont font(FormFaceName());
    font.setPixelSize(pixels);
    return font;
}
