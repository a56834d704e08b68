#include "platform/ui/QtPrinter.h"

#include "platform/Exceptions.h"
#include "platform/Graphics.h"

#include <QPrinter>

TQtPrinter::TQtPrinter() = default;

TQtPrinter::~TQtPrinter()
{
    Abort();
}

QPrinter& TQtPrinter::Device()
{
    if (!Device_)
        Device_ = std::make_unique<QPrinter>(QPrinter::HighResolution);
    return *Device_;
}

void TQtPrinter::SetOrientation(TPrinterOrientation orientation)
{
    Device().setPageOrientation(orientation == poPortrait ? QPageLayout::Portrait : QPageLayout::Landscape);
}

TPrinterOrientation TQtPrinter::Orientation() const
{
    return Device_ && Device_->pageLayout().orientation() == QPageLayout::Landscape ? poLandscape : poPortrait;
}

void TQtPrinter::SetTitle(const QString& title)
{
    Device().setDocName(title);
}

void TQtPrinter::BeginDoc()
{
    if (Printing())
        throw EPrinter("Printing in progress");
    if (!Painter_.begin(&Device()))
        throw EPrinter("Printer selected is not valid");
}

// The device's size is its printable area in device pixels.
int TQtPrinter::PageWidth() const
{
    return Device_ ? Device_->width() : 0;
}

int TQtPrinter::PageHeight() const
{
    return Device_ ? Device_->height() : 0;
}

void TQtPrinter::Draw(int x, int y, const TBitmap& bitmap)
{
    CheckPrinting();
    Painter_.drawImage(QPoint(x, y), bitmap.Image());
}

void TQtPrinter::EndDoc()
{
    CheckPrinting();
    if (!Painter_.end())
        throw EPrinter("The print job could not be sent");
}

void TQtPrinter::Abort()
{
    if (!Printing())
        return;
    Device_->abort();
    Painter_.end();
}

bool TQtPrinter::Printing() const
{
    return Painter_.isActive();
}

void TQtPrinter::CheckPrinting() const
{
    if (!Printing())
        throw EPrinter("Printer is not currently printing");
}
