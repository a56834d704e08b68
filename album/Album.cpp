#include "album/Album.h"

#include "platform/Exceptions.h"
#include "platform/FileBytes.h"
#include "platform/FileErrors.h"
#include "platform/Files.h"
#include "platform/SafeFile.h"
#include "platform/Streams.h"

#include <QCollator>
#include <QLocale>
#include <algorithm>
#include <cerrno>
#include <string>
#include <sys/stat.h>

namespace {

std::vector<AnsiString> ListFolders(const AnsiString& pattern, std::size_t length)
{
    std::vector<AnsiString> names;
    for (const TListedName& entry : ListNames(pattern, faDirectory))
        if (entry.Directory && entry.Name.size() == length && entry.Name[0] != '.')
            names.push_back(entry.Name);
    return names;
}

std::vector<AnsiString> Sorted(std::vector<AnsiString> names)
{
    SortNames(names);
    return names;
}

// Lines as the string list reads them: CR LF, CR or LF ends a line. Joined
// again by CR LF, a final break adds no empty line.
AnsiString JoinLines(const AnsiString& text)
{
    AnsiString out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size();) {
        const std::size_t end = std::min(text.find_first_of("\r\n", i), text.size());
        if (i > 0)
            out += "\r\n";
        out.append(text, i, end - i);
        i = end;
        if (i < text.size() && text[i] == '\r')
            ++i;
        if (i < text.size() && text[i] == '\n')
            ++i;
    }
    return out;
}

// The program's own French order whatever the environment's locale:
// stored list positions must find the same entries on every run.
const QCollator& NameCollator()
{
    static const QCollator collator = [] {
        QCollator c{QLocale(QLocale::French, QLocale::France)};
        c.setCaseSensitivity(Qt::CaseInsensitive);
        c.setNumericMode(true);
        c.compare(QStringLiteral("a"), QStringLiteral("b"));  // set up here, not by two threads at once
        return c;
    }();
    return collator;
}

// A name with what places it: the collator's key, then the ties broken.
struct TNameKey {
    QCollatorSortKey Key;
    AnsiString Upper;
    AnsiString Name;
};

// The user's save of a comment: what failed, where and why, in French.
[[noreturn]] void CommentNotWritten(const AnsiString& fileName, int error)
{
    throw EFCreateError(ToAnsi(QString::fromUtf8("Le commentaire n'a pas pu être enregistré dans « %1 » : %2.")
                                   .arg(FromAnsi(SystemPath(fileName)), FileErrorCause(error))));
}

}  // namespace

int CompareNames(const AnsiString& a, const AnsiString& b)
{
    const int r = NameCollator().compare(FromAnsi(a), FromAnsi(b));
    return r != 0 ? r : AnsiUpperCase(a).compare(AnsiUpperCase(b));
}

void SortNames(std::vector<AnsiString>& names)
{
    // Each name's key once, not at every comparison; keys compare as the
    // collator does.
    std::vector<TNameKey> keys;
    keys.reserve(names.size());
    for (AnsiString& name : names)
        keys.push_back({NameCollator().sortKey(FromAnsi(name)), AnsiUpperCase(name), std::move(name)});
    std::sort(keys.begin(), keys.end(), [](const TNameKey& a, const TNameKey& b) {
        if (const int order = a.Key.compare(b.Key); order != 0)
            return order < 0;
        return a.Upper != b.Upper ? a.Upper < b.Upper : a.Name < b.Name;  // equal but for case: a fixed order
    });
    for (std::size_t i = 0; i < names.size(); ++i)
        names[i] = std::move(keys[i].Name);
}

std::vector<AnsiString> ListYearsAsListed(const AnsiString& root)
{
    return ListFolders(root + "\\????", 4);
}

std::vector<AnsiString> ListMonthsAsListed(const AnsiString& root, const AnsiString& year)
{
    return ListFolders(root + "\\" + year + "\\??", 2);
}

std::vector<AnsiString> ListYears(const AnsiString& root)
{
    return Sorted(ListYearsAsListed(root));
}

std::vector<AnsiString> ListMonths(const AnsiString& root, const AnsiString& year)
{
    return Sorted(ListMonthsAsListed(root, year));
}

std::vector<AnsiString> ListPhotos(const AnsiString& root, const AnsiString& year, const AnsiString& month)
{
    std::vector<AnsiString> names;
    const AnsiString mask = root + "\\" + year + "\\" + month + "\\*.jpg";
    for (const TListedName& entry : ListNames(mask, faAnyFile))
        names.push_back(ChangeFileExt(entry.Name, ""));
    SortNames(names);
    return names;
}

AnsiString PhotoPath(const AnsiString& year, const AnsiString& month, const AnsiString& photo)
{
    return ShortString(year + "\\" + month + "\\" + photo);
}

namespace {

AnsiString UnderRoot(const AnsiString& root, const AnsiString& relative)
{
    return root.empty() ? relative : root + "\\" + relative;
}

}  // namespace

AnsiString TPhotoPath::Short() const
{
    return UnderRoot(Root, PhotoPath(Year, Month, Name));
}

AnsiString ReadComment(const AnsiString& fileName)
{
    return JoinLines(ReadFileBytes(fileName));
}

void WriteComment(const AnsiString& fileName, const AnsiString& text)
{
    const TNativePath target = NativePath(fileName);
    struct stat old;
    const bool replacing = ::stat(target.c_str(), &old) == 0;
    if (replacing && S_ISDIR(old.st_mode))
        CommentNotWritten(fileName, EISDIR);
    if (replacing && FileIsReadOnly(fileName))
        CommentNotWritten(fileName, EACCES);

    TFileReplacement file(target);
    if (!file.Created() || (replacing && !file.SetMode(old.st_mode & 07777)) || !file.Write(text) || !file.Commit())
        CommentNotWritten(fileName, errno);
}

QString CommentToEditor(const AnsiString& comment)
{
    QString text = FromAnsi(comment);
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    return text;
}

AnsiString EditorToComment(const QString& text)
{
    AnsiString comment;
    for (const char c : ToAnsi(text)) {
        if (c == '\n')
            comment += '\r';
        comment += c;
    }
    return comment;
}
