#pragma once
// File services as the album expects them of the system: paths written with
// '\' (mapped to '/'), names matched without regard to case, wildcard
// listing with attribute filters, copies that replace and moves that never do.

#include "platform/NativePath.h"
#include "platform/Text.h"

#include <cstdint>
#include <fcntl.h>
#include <sys/stat.h>
#include <type_traits>
#include <vector>

enum : int {
    faReadOnly = 0x01,
    faHidden = 0x02,
    faSysFile = 0x04,
    faVolumeID = 0x08,
    faDirectory = 0x10,
    faArchive = 0x20,
    faAnyFile = 0x3F,
};

struct TSearchRec {
    AnsiString Name;
    int Attr = 0;
    std::int64_t Size = 0;
};

// The entries of the pattern's folder whose names match its last component
// (`*` any run, `?` one character other than '.' or none at the end of a
// name or before a '.', letter case ignored). Entries with the hidden,
// system or directory attribute are kept only when `attr` admits that
// attribute; others always are. On this system a name that begins with '.'
// is hidden and no entry is a system entry.
// A name is one path component that opens its own entry: names on disk are
// read as UTF-8, bytes that are not UTF-8 as Windows-1252; names holding '\'
// or a character outside the code page are not listed, and of names that
// read the same (one in UTF-8, one in Windows-1252) only the one that the
// name opens is.
std::vector<TSearchRec> FindEntries(const AnsiString& pattern, int attr);

// The names FindEntries lists, each with whether it is a folder, taken from
// the folder's listing without a look at each entry (only a link, or an
// entry of a type the listing does not give, is looked at): for listings
// that need neither sizes nor permissions.
struct TListedName {
    AnsiString Name;
    bool Directory = false;
    std::string Disk;  // the entry's bytes on disk
};
std::vector<TListedName> ListNames(const AnsiString& pattern, int attr);

// A folder held open for a listing and for reading what it lists: each file
// opens through the folder by its entry's own bytes, with no path built,
// converted or looked up for it. A folder that cannot be opened lists
// nothing.
class TOpenFolder {
public:
    // `folder` is a path as the program writes it, "2004\\07\\" say.
    explicit TOpenFolder(const AnsiString& folder);
    ~TOpenFolder();
    TOpenFolder(const TOpenFolder&) = delete;
    TOpenFolder& operator=(const TOpenFolder&) = delete;

    const AnsiString& Path() const { return Path_; }
    // ListNames of the folder with a mask ("*.txt").
    std::vector<TListedName> List(const AnsiString& mask, int attr) const;
    // OpenRegularFile, for reading, of an entry that List gave.
    int OpenToRead(const TListedName& entry, struct stat* st = nullptr) const;

private:
    AnsiString Path_;
    TNativePath Native_;
    int Fd_;
};

bool MatchesMask(const AnsiString& name, const AnsiString& mask);

// The path to hand to the operating system: '\' becomes '/', the text
// becomes UTF-8, and when the path does not exist as spelled each component
// is looked up again in its folder: the same name spelled in Windows-1252,
// then without regard to case. A folder's listing is reused for that while
// the folder is unchanged.
TNativePath NativePath(const AnsiString& path);

// Album text reaches the system through NativePath alone, and a native
// path, in UTF-8, never passes for album text.
static_assert(!std::is_convertible_v<AnsiString, TNativePath> && !std::is_convertible_v<const char*, TNativePath> &&
              !std::is_convertible_v<TNativePath, AnsiString>);

// Opens a regular file without ever blocking (a pipe or a device in a
// file's place cannot hang the program): a descriptor, or -1 with errno set
// (EISDIR for a folder, EINVAL for any other special file). `access` is
// O_RDONLY, O_RDWR or O_WRONLY, with O_CREAT and O_TRUNC if wanted; `st`,
// when given, receives the file's status.
int OpenRegularFile(const TNativePath& nativePath, int access = O_RDONLY, struct stat* st = nullptr);
// OpenRegularFile for reading the file NativePath names: the path is tried
// as spelled first, and looked up again only when nothing is there.
int OpenFileToRead(const AnsiString& path, struct stat* st = nullptr);

bool FileExists(const AnsiString& path);  // a file, not a folder
bool DirectoryExists(const AnsiString& path);
// An existing entry that may not be written: no write permission bit, or
// none for this user.
bool FileIsReadOnly(const AnsiString& path);
// Copies, replacing the target unless it is read-only, through
// TFileReplacement: the target is never left half written. False with
// errno saying why.
bool CopyFile(const AnsiString& from, const AnsiString& to);
// Moves or renames, never replacing an existing target, across file
// systems too: there a whole copy takes the new name before the source is
// deleted, and the copy goes again when the source cannot be deleted, so a
// failed move leaves things as they were.
bool MoveFile(const AnsiString& from, const AnsiString& to);
// A whole copy of a native file under a new native name, never replacing
// an entry, flushed with its folder, with the source's permissions and
// modification time; false and no copy left otherwise.
bool CopyNew(const TNativePath& from, const TNativePath& to);
bool DeleteFile(const AnsiString& path);
bool CreateDir(const AnsiString& path);
AnsiString GetCurrentDir();
// Everything before the last path delimiter, and everything after it.
AnsiString ExtractFilePath(const AnsiString& path);
AnsiString ExtractFileName(const AnsiString& path);
// The name's last extension with its dot, or nothing.
AnsiString ExtractFileExt(const AnsiString& path);
AnsiString ChangeFileExt(const AnsiString& path, const AnsiString& ext);
