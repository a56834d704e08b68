// Pellimar: a folder tree of JPEG photos, shown as an album with one
// comment per photo. The album is the current directory, or the folder
// given as the one argument, which becomes the current directory.

#include "app/AlbumRoot.h"
#include "app/CommandLine.h"
#include "app/DisplayPlatform.h"
#include "app/ui/BuildInfo.h"
#include "app/ui/Startup.h"
#include "imaging/IJpeg.h"
#include "platform/Application.h"
#include "platform/ui/QtDialogs.h"
#include "platform/ui/QtPrinter.h"
#include "platform/ui/UiApplication.h"

#include <cstdio>
#include <cstdlib>

namespace {

// The exit status of a wrong command line or an album folder that cannot
// be opened.
constexpr int UsageError = 2;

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

// --help and --version: printed without a display. False to go on.
bool Answered(TRequest request)
{
    if (request == TRequest::Help)
        std::fputs(HelpText().c_str(), stdout);
    else if (request == TRequest::Version)
        std::puts("pellimar " PELLIMAR_VERSION);
    return request != TRequest::Run;
}

// Enters the album folder of the arguments that Qt left, if one is given.
// False, with the reason on stderr, when the arguments are wrong or the
// folder cannot be opened.
bool EnterAlbumArgument(const TAlbumArgument& album)
{
    if (!album.Error.empty()) {
        std::fprintf(stderr, "pellimar: %s\nTry 'pellimar --help'.\n", album.Error.c_str());
        return false;
    }
    const std::optional<std::string> failure = album.Folder ? EnterFolder(*album.Folder) : std::nullopt;
    if (failure)
        std::fprintf(stderr, "pellimar: cannot open the album folder %s: %s\n", album.Folder->c_str(),
                     failure->c_str());
    return !failure;
}

}  // namespace

int main(int argc, char** argv)
{
    if (Answered(RequestOf(std::vector<std::string>(argv + 1, argv + argc))))
        return 0;
    ChoosePlatform(argc, argv);
    TApplication application(argc, argv);
    // Qt has taken its own arguments out of argv.
    const TAlbumArgument album = AlbumArgument(std::vector<std::string>(argv + 1, argv + argc));
    if (!EnterAlbumArgument(album))
        return UsageError;
    RegisterJpegFormat();
    SetApplicationTitle(QStringLiteral("Pellimar"));
    TApplication::setQuitOnLastWindowClosed(false);
    TQtDialogs dialogs;
    SetDialogs(&dialogs);
    TQtPrinter printer;
    SetPrinter(&printer);
    if (!album.Folder)
        FindStartAlbum();
    if (!CreateForms())
        return 1;
    const int result = TApplication::exec();
    DestroyForms();
    return result;
}
