#include "platform/Printer.h"

#include "platform/Exceptions.h"

namespace {

// What the program has before a printer is installed: none to print on.
class TNoPrinter : public TPrinter {
public:
    void SetOrientation(TPrinterOrientation orientation) override { Orientation_ = orientation; }
    TPrinterOrientation Orientation() const override { return Orientation_; }
    void SetTitle(const QString&) override {}
    void BeginDoc() override { throw EPrinter("There is no default printer currently selected"); }
    int PageWidth() const override { return 0; }
    int PageHeight() const override { return 0; }
    void Draw(int, int, const TBitmap&) override { NotPrinting(); }
    void EndDoc() override { NotPrinting(); }
    void Abort() override {}
    bool Printing() const override { return false; }

private:
    [[noreturn]] static void NotPrinting() { throw EPrinter("Printer is not currently printing"); }

    TPrinterOrientation Orientation_ = poPortrait;
};

TNoPrinter None;
TPrinter* Current = &None;

}  // namespace

TPrinter& Printer()
{
    return *Current;
}

void SetPrinter(TPrinter* printer)
{
    Current = printer ? printer : &None;
}
