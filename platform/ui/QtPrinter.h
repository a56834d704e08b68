#pragma once
// The system's printer through Qt: CUPS queues on Linux, or a PDF file when
// the device is told to write one.

#include "platform/Printer.h"

#include <QPainter>
#include <memory>

class QPrinter;

class TQtPrinter : public TPrinter {
public:
    TQtPrinter();
    ~TQtPrinter() override;

    // Made at first use: asking the print system for its printers can take
    // a while, and the program may never print.
    QPrinter& Device();

    void SetOrientation(TPrinterOrientation orientation) override;
    TPrinterOrientation Orientation() const override;
    void SetTitle(const QString& title) override;
    void BeginDoc() override;
    int PageWidth() const override;
    int PageHeight() const override;
    void Draw(int x, int y, const TBitmap& bitmap) override;
    void EndDoc() override;
    void Abort() override;
    bool Printing() const override;

private:
    void CheckPrinting() const;

    std::unique_ptr<QPrinter> Device_;
    QPainter Painter_;
};
