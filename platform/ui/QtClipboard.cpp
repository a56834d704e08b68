#include "platform/ui/QtClipboard.h"

#include <QClipboard>
#include <QGuiApplication>

void TQtClipboard::SetImage(const QImage& image)
{
    QGuiApplication::clipboard()->setImage(image);
}
