#pragma once
// The printer object: one job at a time, its page measured in printer
// pixels (the printable area), drawn from its top-left corner. Replaceable
// like the dialogs: the program installs the system's printer, tests a
// scripted one or the system's writing a PDF file.

#include <QString>

class TBitmap;

enum TPrinterOrientation { poPortrait, poLandscape };

class TPrinter {
public:
    virtual ~TPrinter() = default;

    virtual void SetOrientation(TPrinterOrientation orientation) = 0;
    virtual TPrinterOrientation Orientation() const = 0;
    // The job's name in the print queue.
    virtual void SetTitle(const QString& title) = 0;
    // Starts a job; raises EPrinter when one is running or none can start.
    virtual void BeginDoc() = 0;
    // The printable area of the page, in printer pixels.
    virtual int PageWidth() const = 0;
    virtual int PageHeight() const = 0;
    // Raises EPrinter outside a job.
    virtual void Draw(int x, int y, const TBitmap& bitmap) = 0;
    // Sends the job; raises EPrinter outside a job or when it cannot be sent.
    virtual void EndDoc() = 0;
    // Drops the running job, if any.
    virtual void Abort() = 0;
    virtual bool Printing() const = 0;
};

// The installed printer; before one is installed, or after null, one on
// which no job can start.
TPrinter& Printer();
// Installs the printer used from now on; the caller keeps it alive.
void SetPrinter(TPrinter* printer);
