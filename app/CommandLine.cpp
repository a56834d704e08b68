#include "app/CommandLine.h"

TRequest RequestOf(const std::vector<std::string>& arguments)
{
    for (const std::string& argument : arguments) {
        if (argument == "--")
            break;
        if (argument == "--help" || argument == "-h")
            return TRequest::Help;
        if (argument == "--version" || argument == "-V")
            return TRequest::Version;
    }
    return TRequest::Run;
}

TAlbumArgument AlbumArgument(const std::vector<std::string>& arguments)
{
    TAlbumArgument result;
    bool options = true;
    for (const std::string& argument : arguments) {
        if (options && argument == "--") {
            options = false;
        } else if (options && argument.size() > 1 && argument.front() == '-') {
            return {std::nullopt, "unknown option " + argument};
        } else if (result.Folder) {
            return {std::nullopt, "only one album folder may be given"};
        } else {
            result.Folder = TNativePath(argument);
        }
    }
    return result;
}

std::string HelpText()
{
    return "Usage: pellimar [OPTION]... [ALBUM]\n"
           "Shows the folder tree ALBUM (by default the current directory) as a photo\n"
           "album: year folders, month folders, photos NNN.jpg with their comments\n"
           "NNN.txt. Started without ALBUM where no album is, it opens the last album\n"
           "shown, or asks for the album folder.\n"
           "\n"
           "  -h, --help     show this help and exit\n"
           "  -V, --version  show the version and exit\n"
           "\n"
           "Qt's own options (-platform NAME, -display DISPLAY, ...) are accepted.\n"
           "Settings: $XDG_CONFIG_HOME/VELORIN/Album.reg (by default ~/.config).\n";
}
