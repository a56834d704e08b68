#include "ScriptedPrinter.h"

#include "platform/Exceptions.h"
#include "platform/Graphics.h"

ScriptedPrinter::ScriptedPrinter() : Previous_(&Printer())
{
    SetPrinter(this);
}

ScriptedPrinter::~ScriptedPrinter()
{
    SetPrinter(Previous_);
}

void ScriptedPrinter::SetOrientation(TPrinterOrientation orientation)
{
    Orientation_ = orientation;
    Log << (orientation == poPortrait ? QStringLiteral("portrait") : QStringLiteral("landscape"));
}

void ScriptedPrinter::Step(const QString& step)
{
    Log << step;
    if (step.startsWith(FailAt) && !FailAt.isEmpty())
        throw EPrinter("scripted failure");
}

void ScriptedPrinter::BeginDoc()
{
    if (Printing_)
        throw EPrinter("Printing in progress");
    Step(QStringLiteral("begin"));
    Printing_ = true;
}

int ScriptedPrinter::PageWidth() const
{
    return Orientation_ == poPortrait ? PortraitPage.width() : PortraitPage.height();
}

int ScriptedPrinter::PageHeight() const
{
    return Orientation_ == poPortrait ? PortraitPage.height() : PortraitPage.width();
}

void ScriptedPrinter::Draw(int x, int y, const TBitmap& bitmap)
{
    if (!Printing_)
        throw EPrinter("Printer is not currently printing");
    Step(QStringLiteral("draw %1 x %2 at %3, %4").arg(bitmap.GetWidth()).arg(bitmap.GetHeight()).arg(x).arg(y));
}

void ScriptedPrinter::EndDoc()
{
    if (!Printing_)
        throw EPrinter("Printer is not currently printing");
    Step(QStringLiteral("end"));
    Printing_ = false;
}

void ScriptedPrinter::Abort()
{
    if (!Printing_)
        return;
    Log << QStringLiteral("abort");
    Printing_ = false;
}
