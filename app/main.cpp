// Pellimar: a folder tree of JPEG photos, shown as an album with one
// comment per photo. The album is the current directory; no arguments.

#include "app/ui/Startup.h"
#include "imaging/IJpeg.h"
#include "platform/Application.h"
#include "platform/ui/QtDialogs.h"
#include "platform/ui/QtPrinter.h"
#include "platform/ui/UiApplication.h"

int main(int argc, char** argv)
{
    TApplication application(argc, argv);
    RegisterJpegFormat();
    SetApplicationTitle(QStringLiteral("Pellimar"));
    application.setQuitOnLastWindowClosed(false);
    TQtDialogs dialogs;
    SetDialogs(&dialogs);
    TQtPrinter printer;
    SetPrinter(&printer);
    if (!CreateForms())
        return 1;
    const int result = application.exec();
    DestroyForms();
    return result;
}
