#include "app/AlbumRoot.h"

#include "album/Album.h"
#include "platform/Dialogs.h"
#include "platform/Files.h"
#include "platform/Registry.h"

#include <QDir>
#include <QFile>
#include <algorithm>
#include <cerrno>
#include <cstring>
#include <dirent.h>
#include <limits>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Whether the path names the current directory itself.
bool IsCurrentDirectory(const TNativePath& path)
{
    struct stat there, here;
    return ::stat(path.c_str(), &there) == 0 && ::stat(".", &here) == 0 && there.st_dev == here.st_dev &&
           there.st_ino == here.st_ino;
}

std::optional<AnsiString> StoredAlbum(const TRegistry* settings)
{
    try {
        if (settings && settings->ValueExists(LastAlbumValue))
            return settings->ReadString(LastAlbumValue);
    } catch (const ERegistryException&) {
        // a value of another type is no album
    }
    return std::nullopt;
}

// The album lists any folder of four characters as a year; a home folder
// holds such folders too ("Docs", "snap"), so only a year of four digits
// says that the folder is an album.
bool HoldsYear(const AnsiString& root)
{
    const std::vector<AnsiString> years = ListYears(root);
    return std::any_of(years.begin(), years.end(), [](const AnsiString& year) {
        return std::all_of(year.begin(), year.end(), [](char c) { return c >= '0' && c <= '9'; });
    });
}

}  // namespace

bool HoldsAlbum(const AnsiString& root)
{
    return HoldsYear(root) || DirectoryExists(root + "\\A_Trier") || FileExists(root + "\\base.alb");
}

std::optional<std::string> EnterFolder(const TNativePath& folder)
{
    DIR* listing = ::opendir(folder.c_str());
    if (!listing)
        return std::strerror(errno);
    ::closedir(listing);
    if (::chdir(folder.c_str()) != 0)
        return std::strerror(errno);
    return std::nullopt;
}

bool RememberAlbum(TRegistry& settings)
{
    const AnsiString root = GetCurrentDir();
    // A line break would not survive an import of the key on Windows.
    if (root.empty() || root.find_first_of("\r\n") != AnsiString::npos || !IsCurrentDirectory(NativePath(root)))
        return true;
    const std::optional<AnsiString> last = StoredAlbum(&settings);
    if (last == root)
        return true;
    try {
        TRegistryUpdate update(settings);
        settings.WriteString(LastAlbumValue, root);
        // The last photo viewed was one of another album: this one opens on
        // its own last photo, as at a first run.
        if (last)
            for (const char* position : {"DerAnnee", "DerMois", "DerPhoto"})
                settings.WriteInteger(position, std::numeric_limits<int>::max());
        update.Commit();
    } catch (const ERegistryWriteError&) {
        return false;
    }
    return true;
}

void FindAlbum(const TRegistry* settings, TDialogs& dialogs)
{
    if (HoldsAlbum(GetCurrentDir()))
        return;
    const std::optional<AnsiString> last = StoredAlbum(settings);
    if (last && HoldsAlbum(*last) && !EnterFolder(NativePath(*last)))
        return;
    QString folder = QDir::currentPath();
    while (dialogs.ChooseFolder(QString::fromUtf8(ChooseAlbumCaption), folder)) {
        const std::optional<std::string> failure = EnterFolder(TNativePath(QFile::encodeName(folder).toStdString()));
        if (!failure)
            return;
        dialogs.ShowMessage(QString::fromUtf8("Le dossier %1 ne peut pas être ouvert :\r%2")
                                .arg(folder, QString::fromLocal8Bit(failure->c_str())));
    }
}
