#include "platform/ui/QtPrintDialog.h"

#include <QComboBox>
#include <QStandardItemModel>
#include <QToolButton>

TQtPrintDialog::TQtPrintDialog(QPrinter* printer, const TPrintDialogOptions& options, QWidget* parent)
    : QPrintDialog(printer, parent), Options_(options)
{
    // One photo on one page: no page range, no selection, no current page.
    setOptions(QAbstractPrintDialog::PrintShowPageSize | QAbstractPrintDialog::PrintCollateCopies);
    setOption(QAbstractPrintDialog::PrintToFile, options.PrintToFile);
}

void TQtPrintDialog::setVisible(bool visible)
{
    QPrintDialog::setVisible(visible);
    if (visible && Options_.PrintToFile && Options_.DisablePrintToFile)
        DisablePrintToFile();
}

void TQtPrintDialog::DisablePrintToFile()
{
    // Its "..." button would choose a file and switch to the entry.
    if (auto* browse = findChild<QToolButton*>(QStringLiteral("fileBrowser")))
        browse->setEnabled(false);
    auto* printers = findChild<QComboBox*>(QStringLiteral("printers"));
    auto* model = printers ? qobject_cast<QStandardItemModel*>(printers->model()) : nullptr;
    if (!model)
        return;
    const int entry = printers->findText(QPrintDialog::tr("Print to File (PDF)"));
    if (QStandardItem* item = entry >= 0 ? model->item(entry) : nullptr)
        item->setEnabled(false);
}
