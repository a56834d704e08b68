#include "platform/Printer.h"

namespace {
TPrinter* Current = nullptr;
}

TPrinter& Printer()
{
    return *Current;
}

void SetPrinter(TPrinter* printer)
{
    Current = printer;
}
