// Pellimar: a folder tree of JPEG photos, shown as an album with one
// comment per photo. The album is the current directory; no arguments.

#include "app/DisplayPlatform.h"
#include "app/ui/Startup.h"
#include "imaging/IJpeg.h"
#include "platform/Application.h"
#include "platform/ui/QtDialogs.h"
#include "platform/ui/QtPrinter.h"
#include "platform/ui/UiApplication.h"

#include <cstdlib>

namespace {

std::string Environment(const char* name)
{
    const char* value = std::getenv(name);
    return value ? value : "";
}

// Chosen before Qt starts, which reads the platform once.
void ChoosePlatform(int argc, char** argv)
{
    const std::string platform =
        ChooseDisplayPlatform({Environment("QT_QPA_PLATFORM"), Environment("WAYLAND_DISPLAY"), Environment("DISPLAY")},
                              std::vector<std::string>(argv, argv + argc));
    if (!platform.empty())
        qputenv("QT_QPA_PLATFORM", QByteArray::fromStdString(platform));
}

}  // namespace

int main(int argc, char** argv)
{
    ChoosePlatform(argc, argv);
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
