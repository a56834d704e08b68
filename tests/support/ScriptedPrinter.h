#pragma once
// A printer that prints nothing and remembers what it was asked, with a
// page of the size a test sets; installed for its lifetime. Like the real
// one, it refuses a second job and drawing outside a job.

#include "platform/Printer.h"

#include <QSize>
#include <QStringList>

class ScriptedPrinter : public TPrinter {
public:
    ScriptedPrinter();
    ~ScriptedPrinter() override;

    void SetOrientation(TPrinterOrientation orientation) override;
    TPrinterOrientation Orientation() const override { return Orientation_; }
    void SetTitle(const QString& title) override { Title = title; }
    void BeginDoc() override;
    int PageWidth() const override;
    int PageHeight() const override;
    void Draw(int x, int y, const TBitmap& bitmap) override;
    void EndDoc() override;
    void Abort() override;
    bool Printing() const override { return Printing_; }

    // The page in portrait; landscape swaps its sides.
    QSize PortraitPage{4800, 6600};
    // The step that raises EPrinter: "begin", "draw" or "end".
    QString FailAt;

    QString Title;
    // "portrait", "landscape", "begin", "draw W x H at X, Y", "end", "abort".
    QStringList Log;

private:
    void Step(const QString& step);

    TPrinterOrientation Orientation_ = poPortrait;
    bool Printing_ = false;
    TPrinter* Previous_;
};
