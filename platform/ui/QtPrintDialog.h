#pragma once
// Qt's print dialog with the options of the class library's: the
// print-to-file entry shown, or shown but disabled.

#include "platform/Dialogs.h"

#include <QPrintDialog>

class TQtPrintDialog : public QPrintDialog {
public:
    TQtPrintDialog(QPrinter* printer, const TPrintDialogOptions& options, QWidget* parent);
    void setVisible(bool visible) override;

private:
    // Qt adds its file entry to the printer list each time it shows.
    void DisablePrintToFile();

    TPrintDialogOptions Options_;
};
