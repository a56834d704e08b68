/*
 * Exercises the album's file layer on real temporary folders: listing years, months and photos,
 * ordering names, building photo paths, and reading and writing comments. The tests lay out files
 * under disk paths with slashes, then pass album paths with backslashes to the code, so names
 * cross between the disk's spelling and Windows-1252 on the way. The listing tests share one
 * prepared tree, and the other folder tests build their own. Name order is checked against a fixed
 * list and against a text collator on random names. Failure cases rely on Linux behaviour such as
 * permission bits, /proc and a file size limit.
 */
#include "album/Album.h"

#include "platform/Exceptions.h"
#include "platform/Files.h"
#include "FileSizeLimit.h"
#include "TempDir.h"
#include "Unprivileged.h"

#include <gtest/gtest.h>

#include <QCollator>
#include <QDir>
#include <QLocale>
#include <algorithm>
#include <optional>
#include <random>
#include <set>
#include <sys/stat.h>
#include <unistd.h>

namespace {

using Names = std::vector<AnsiString>;

// Googletest builds a new fixture for each test, so no files pass from one test to the next
// through Dir.
class AlbumTest : public ::testing::Test {
protected:
    AnsiString Root() const { return Utf8ToAnsi(Dir.Path()); }
    // Separators inside the relative part are left as given: a nested file has to be written with
    // backslashes here, but with slashes for Disk.
    AnsiString At(const std::string& relative) const { return Root() + "\\" + Utf8ToAnsi(relative); }
    std::string Disk(const std::string& relative) const { return Dir / relative; }
    void Folder(const std::string& relative) const { QDir().mkpath(QString::fromStdString(Disk(relative))); }
    void File(const std::string& relative, const std::string& bytes = "") const { WriteFile(Disk(relative), bytes); }

    TempDir Dir;
};

class AlbumListing : public AlbumTest {
protected:
    void SetUp() override
    {
        // Noël takes five bytes on disk but four in Windows-1252, so it is listed as a year. 200
        // and 20045 have the wrong length; .200 and 2.04 have the right one and are still left
        // out, for their dot.
        for (const char* year : {"2004", "2005", "No\xC3\xABl", "200", "20045", ".200", "2.04", "A_Trier"})
            Folder(year);
        // Shaped like a year, so only its being a file keeps it out of the list.
        File("1999");
        File("base.alb");
        for (const char* month : {"04", "05", "4", "004", ".4"})
            Folder(std::string("2004/") + month);
        File("2004/06");
        // The dot that bars a folder does not bar a photo: .cache.jpg is listed as .cache, and
        // a.b.jpg loses its last extension only.
        for (const char* photo : {"10.jpg", "9.jpg", "A.JPG", "a.b.jpg", "ro.jpg", ".cache.jpg", "b c.jpg",
                                  "l'\xC3\xA9t\xC3\xA9.jpg", "\xC3\x89mile.jpg",
                                  // not photos
                                  "001.txt", "x.jpeg", "notes.jpg.txt", "jpg"})
            File(std::string("2004/04/") + photo, "x");
        ::chmod(Disk("2004/04/ro.jpg").c_str(), 0444);
    }
};

TEST_F(AlbumListing, ListsYearsMonthsAndPhotosByTheirRules)
{
    const struct {
        const char* what;
        Names listed;
        Names expected;
    } cases[] = {
        {"years", ListYears(Root()), {"2004", "2005", "No\xEBl"}},
        {"months", ListMonths(Root(), "2004"), {"04", "05"}},
        {"empty month", ListPhotos(Root(), "2004", "05"), {}},
        {"photos",
         ListPhotos(Root(), "2004", "04"),
         {".cache", "9", "10", "A", "a.b", "b c", "\xC9mile", "l'\xE9t\xE9", "ro"}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.listed, c.expected) << c.what;
}

// The unsorted order depends on the file system and cannot be written down as a constant. The
// expected list is therefore built here, by reading the folder unsorted and keeping the names that
// the sorted listing accepts.
TEST_F(AlbumListing, AsListedKeepsTheFolderOrderOfTheSameNames)
{
    const struct {
        const char* what;
        Names listed;
        Names sorted;
        std::string folder;
    } cases[] = {
        {"years", ListYearsAsListed(Root()), ListYears(Root()), Dir.Path()},
        {"months", ListMonthsAsListed(Root(), "2004"), ListMonths(Root(), "2004"), Disk("2004")},
    };
    for (const auto& c : cases) {
        Names inFolderOrder;
        const QStringList onDisk = QDir(QString::fromStdString(c.folder)).entryList(QDir::Dirs, QDir::Unsorted);
        for (const QString& name : onDisk) {
            const AnsiString ansi = Utf8ToAnsi(name.toStdString());
            if (std::find(c.sorted.begin(), c.sorted.end(), ansi) != c.sorted.end())
                inFolderOrder.push_back(ansi);
        }
        // Fails when a sorted name has no match on disk, which would leave the expected order
        // itself incomplete.
        EXPECT_EQ(inFolderOrder.size(), c.sorted.size()) << c.what;
        EXPECT_EQ(c.listed, inFolderOrder) << c.what;
    }
    EXPECT_TRUE(ListYearsAsListed(At("gone")).empty());
    EXPECT_TRUE(ListMonthsAsListed(Root(), "1999").empty());  // a file, not a folder
}

TEST_F(AlbumListing, AFolderThatCannotBeReadListsNothing)
{
    EXPECT_TRUE(ListYears(At("gone")).empty());
    EXPECT_TRUE(ListMonths(Root(), "2006").empty());
    EXPECT_TRUE(ListMonths(Root(), "1999").empty());  // a file, not a folder
    EXPECT_TRUE(ListPhotos(Root(), "2004", "06").empty());
    EXPECT_TRUE(ListPhotos(Root(), "2004", "12").empty());
    // This month held photos until the rename, so an answer kept from an earlier reading would
    // show up here.
    ASSERT_EQ(::rename(Disk("2004").c_str(), Disk("moved").c_str()), 0);  // vanishes between two lists
    EXPECT_TRUE(ListPhotos(Root(), "2004", "04").empty());
}

TEST_F(AlbumListing, AFolderWithoutPermissionListsNothing)
{
    // Root bypasses permission bits, so the modes have an effect only under another user. The last
    // chmod makes the folder usable again.
    AsUnprivilegedUser({Dir.Path()}, [&] {
        for (const mode_t mode : {0, 0644}) {  // nor one that may be read but not searched
            ::chmod(Disk("2004/04").c_str(), mode);
            // The mode prints in decimal: 0644 shows as 420.
            EXPECT_TRUE(ListPhotos(Root(), "2004", "04").empty()) << mode;
        }
        ::chmod(Disk("2004/04").c_str(), 0755);
    });
}

TEST_F(AlbumTest, NamesHoldingABackslashAreNeverListed)
{
    // Read as album paths they would leave their folder.
    File("victim.jpg", "outside the month");
    File("victim.txt", "outside the month");
    // On Linux this is a single file name. Read as an album path it would climb two folders from
    // 2004/04 and reach victim.jpg in the root.
    File("2004/04/..\\..\\victim.jpg", "x");
    File("2004/04/001.jpg", "x");
    Folder("20\\4/04");
    Folder("2004/0\\");
    EXPECT_EQ(ListYears(Root()), Names{"2004"});
    EXPECT_EQ(ListMonths(Root(), "2004"), Names{"04"});
    EXPECT_EQ(ListPhotos(Root(), "2004", "04"), Names{"001"});
}

TEST_F(AlbumTest, EveryListedNameOpensItsOwnFiles)
{
    // A year in Windows-1252 (No\xEBl), photos in it spelled both ways.
    const std::string month = "No\xEBl/12/";
    File(month + "caf\xE9.jpg", "photo e-acute");
    File(month + "caf\xE9.txt", "one");
    File(month + "caf\xE8.jpg", "photo e-grave");
    File(month + "caf\xE8.txt", "two");
    // Both spellings convert to the same three Windows-1252 characters, so the name is listed
    // once.
    File(month + "\xC3\xA9t\xC3\xA9.jpg", "utf-8");  // été twice: the UTF-8
    File(month + "\xE9t\xE9.jpg", "latin-1");        // spelling is the one
    File(month + "\xE4\xB8\xAD.jpg", "x");           // outside the code page
    File(month + "\xE6\x96\x87.jpg", "x");

    ASSERT_EQ(ListYears(Root()), Names{"No\xEBl"});
    ASSERT_EQ(ListMonths(Root(), "No\xEBl"), Names{"12"});
    // Six .jpg files give three names: the two spellings of été merge, and the two names outside
    // the code page are dropped.
    ASSERT_EQ(ListPhotos(Root(), "No\xEBl", "12"), (Names{"caf\xE9", "caf\xE8", "\xE9t\xE9"}));

    const auto at = [&](const char* photo, const char* ext) { return At(PhotoPath("No\xEBl", "12", photo) + ext); };
    EXPECT_EQ(ReadFile(NativePath(at("caf\xE9", ".jpg")).Str()), "photo e-acute");
    EXPECT_EQ(ReadFile(NativePath(at("caf\xE8", ".jpg")).Str()), "photo e-grave");
    EXPECT_EQ(ReadFile(NativePath(at("\xE9t\xE9", ".jpg")).Str()), "utf-8");
    EXPECT_EQ(ReadComment(at("caf\xE9", ".txt")), "one");
    EXPECT_EQ(ReadComment(at("caf\xE8", ".txt")), "two");

    // Saving writes the comment that was read, and a new one is spelled as
    // the name reads, never with '?'.
    WriteComment(at("caf\xE8", ".txt"), "deux");
    WriteComment(at("\xE9t\xE9", ".txt"), "summer");
    EXPECT_EQ(ReadFile(Disk(month + "caf\xE8.txt")), "deux");
    EXPECT_EQ(ReadFile(Disk(month + "caf\xE9.txt")), "one");
    EXPECT_EQ(ReadFile(Disk(month + "\xC3\xA9t\xC3\xA9.txt")), "summer");
    // Six photos, two comments and the new été.txt make nine. A tenth would mean that saving
    // cafè's comment made a second file instead of replacing the first.
    EXPECT_EQ(FolderNames(Disk(month)).size(), 9);  // one new file
}

TEST_F(AlbumTest, AMonthOfMoreThan999PhotosListsThemByNumber)
{
    // Plain text order would put 1000 between 100 and 101.
    const Names numbered = {"001", "002", "099", "100", "101", "998", "999", "1000", "1001", "1010"};
    for (const char* name : {"1000", "101", "001", "1010", "099", "999", "100", "1001", "002", "998"})
        File(std::string("2004/07/") + name + ".jpg");
    EXPECT_EQ(ListPhotos(Root(), "2004", "07"), numbered);
}

// --- Order of names ---------------------------------------------------------

int Sign(int order)
{
    // Comparison results carry meaning in their sign only, so they are reduced to -1, 0 or 1
    // before two are compared: -7 gives 0 - 1 = -1.
    return (order > 0) - (order < 0);
}

// At equal value the name with more leading zeros goes first: 001, 01, 1, and then 002.
TEST(NameOrder, EachNameSortsBeforeTheNext)
{
    // Runs of digits by their value, names of one value in a fixed order;
    // letters without regard to case, an accent after the plain letter.
    const Names ordered = {"",
                           "001",
                           "01",
                           "1",
                           "002",
                           "9",
                           "099",
                           "99",
                           "100",
                           "101",
                           "999",
                           "1000",
                           "1001",
                           "9999",
                           "10000",
                           "A",
                           "a.b",
                           "A9",
                           "a10",
                           "A100",
                           "b",
                           "e",
                           "\xE9",
                           "\xE9t\xE9",
                           "f",
                           "IMG_0009",
                           "IMG_0010",
                           "IMG_10",
                           "IMG_100",
                           "l'\xE9t\xE9 2004",
                           "L'\xC9T\xC9 2005",
                           "Z",
                           "zo\xEB"};
    for (std::size_t i = 0; i + 1 < ordered.size(); ++i) {
        SCOPED_TRACE(ordered[i] + " / " + ordered[i + 1]);
        // Both directions are checked, since a sort needs a comparison that reverses when its
        // arguments are swapped.
        EXPECT_LT(CompareNames(ordered[i], ordered[i + 1]), 0);
        EXPECT_GT(CompareNames(ordered[i + 1], ordered[i]), 0);
    }
    // Starts from the reverse order. No two neighbours compare equal, so only one result is right.
    Names names(ordered.rbegin(), ordered.rend());
    SortNames(names);
    EXPECT_EQ(names, ordered);

    EXPECT_EQ(CompareNames("abc", "ABC"), 0);
    EXPECT_EQ(CompareNames("\xE9t\xE9 2004", "\xC9T\xC9 2004"), 0);
    EXPECT_EQ(CompareNames("", ""), 0);
    names = {"b", "B", "a", "\xE9", "f", "E"};
    // B and b compare as 0, yet B must come out first although it went in second; keeping the
    // input order of equal names would not be enough.
    SortNames(names);
    EXPECT_EQ(names, (Names{"a", "B", "b", "E", "\xE9", "f"}));  // names equal but for case: a fixed order
}

// The lengths of the runs of digits in a name: "IMG_0001 (2)" gives 4 1.
std::vector<std::size_t> DigitRuns(const AnsiString& name)
{
    std::vector<std::size_t> runs;
    for (std::size_t i = 0; i < name.size();) {
        const std::size_t start = name.find_first_of("0123456789", i);
        if (start == AnsiString::npos)
            break;
        // The search gives npos when the digits reach the end of the name, and min turns that into
        // the size. For "ab12", start is 2 and i becomes 4, so the run is 2 and the loop ends.
        i = std::min(name.find_first_not_of("0123456789", start), name.size());
        runs.push_back(i - start);
    }
    return runs;
}

// Where the runs of digits of two names have the same lengths, as 001 to
// 999 do, the order is the plain text's: the French locale's, without
// regard to case.
TEST(NameOrder, RunsOfDigitsOfTheSameLengthsKeepTheTextOrder)
{
    QCollator text{QLocale(QLocale::French, QLocale::France)};
    text.setCaseSensitivity(Qt::CaseInsensitive);
    const auto textOrder = [&](const AnsiString& a, const AnsiString& b) {
        const int order = text.compare(FromAnsi(a), FromAnsi(b));
        // Names that differ only in case still give 0 here, because both sides are put in upper
        // case first.
        return order != 0 ? order : AnsiUpperCase(a).compare(AnsiUpperCase(b));
    };
    // Letters, accents, marks and digits. Not the superscripts and the
    // fractions, which the locale's text order takes for digits.
    const AnsiString alphabet = "0123456789aAbBeE\xE9\xC9zZ -_.'()~&+,;=@[]!#$%\x9C\x8C\xB0\xB5\xD7";
    // A constant seed repeats the same sequence on each run, so a failure can be reproduced.
    std::mt19937 random(20040529);
    // Both bounds are inclusive, hence the size - 1; the shortest name has one character.
    std::uniform_int_distribution<std::size_t> length(1, 8), letter(0, alphabet.size() - 1);
    const auto name = [&] {
        AnsiString n(length(random), ' ');
        for (char& c : n)
            c = alphabet[letter(random)];
        return n;
    };
    Names all;
    int compared = 0, differ = 0;
    std::string first;
    while (compared < 20000) {
        const AnsiString a = name(), b = name();
        // Collected before the filter below, so the final sort also mixes names whose runs of
        // digits differ in length.
        if (all.size() < 4000)
            all.insert(all.end(), {a, b});
        if (DigitRuns(a) != DigitRuns(b))
            continue;
        ++compared;
        // differ goes up only on a mismatch, and its old value is 0 only the first time, so first
        // keeps the earliest pair.
        if (Sign(CompareNames(a, b)) != Sign(textOrder(a, b)) && differ++ == 0)
            first = AnsiToUtf8(a) + " / " + AnsiToUtf8(b);
    }
    EXPECT_EQ(differ, 0) << "first: " << first;

    // Sorted, every name of them follows the one before.
    SortNames(all);
    // Neighbours that compare equal are accepted, as random names may repeat or differ only in
    // case.
    const auto unordered = std::adjacent_find(
        all.begin(), all.end(), [](const AnsiString& a, const AnsiString& b) { return CompareNames(a, b) > 0; });
    // The message is evaluated only on failure, so the end iterator is not dereferenced when the
    // order is right.
    EXPECT_TRUE(unordered == all.end()) << AnsiToUtf8(*unordered);
}

TEST(PhotoPathTest, JoinsWithBackslashesAndCutsAt255)
{
    EXPECT_EQ(PhotoPath("2004", "04", "001"), "2004\\04\\001");
    // "2004\04\" takes 8 characters, so a name of 247 fills the 255 exactly and "xyz" is cut
    // whole.
    const AnsiString exact(255 - 8, 'p');
    EXPECT_EQ(PhotoPath("2004", "04", exact), "2004\\04\\" + exact);
    EXPECT_EQ(PhotoPath("2004", "04", exact + "xyz"), "2004\\04\\" + exact);
}

// The cut applies to the album's part of the path only: a long root keeps
// every character.
TEST(PhotoPathTest, TheShortFormCutsBelowTheRootOnly)
{
    const AnsiString root(300, 'r');
    // 8 + 255 is 263, so 8 characters go and 247 stay. The root alone is longer than 255, so a cut
    // on the whole path would lose the photo.
    const AnsiString longName(255, 'p');
    const struct {
        TPhotoPath photo;
        AnsiString shortForm;
    } cases[] = {
        {{"", "2004", "04", "001"}, "2004\\04\\001"},
        {{root, "2004", "04", "001"}, root + "\\2004\\04\\001"},
        {{"", "2004", "04", longName}, "2004\\04\\" + longName.substr(8)},
        {{root, "2004", "04", longName}, root + "\\2004\\04\\" + longName.substr(8)},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.photo.Short(), c.shortForm);
        // The extension is added after the cut, so the part below the root can reach 259
        // characters.
        EXPECT_EQ(c.photo.Jpg(), c.shortForm + ".jpg");
        EXPECT_EQ(c.photo.Txt(), c.shortForm + ".txt");
    }
}

// Only one final break is dropped: "a\n\n" keeps the other and reads as "a\r\n".
TEST_F(AlbumTest, ReadCommentTakesEveryKindOfLineBreak)
{
    const struct {
        std::string bytes;
        AnsiString text;
    } cases[] = {
        {"", ""},
        {"one line", "one line"},
        {"a\r\nb", "a\r\nb"},
        {"a\nb", "a\r\nb"},
        {"a\rb", "a\r\nb"},
        {"a\rb\nc\r\nd", "a\r\nb\r\nc\r\nd"},
        {"a\n\rb", "a\r\n\r\nb"},  // LF then CR: two breaks
        {"a\r\n\r\nb", "a\r\n\r\nb"},
        {"a\r\nb\r\n", "a\r\nb"},  // a final break ends the last line
        {"a\n\n", "a\r\n"},
        {"\r\n", ""},
        {"\xE9t\xE9 \x80", "\xE9t\xE9 \x80"},
    };
    for (const auto& c : cases) {
        File("c.txt", c.bytes);
        EXPECT_EQ(ReadComment(At("c.txt")), c.text) << testing::PrintToString(c.bytes);
    }
}

// A file is read in one call when its size holds: one that is bigger than
// it said, or that the system sizes at 0, reads to its end all the same.
TEST_F(AlbumTest, ReadCommentReadsTheWholeFile)
{
    for (const std::size_t size : {std::size_t(1), std::size_t(65536), std::size_t(200001)}) {
        const AnsiString text(size, 'x');
        File("big.txt", text);
        EXPECT_EQ(ReadComment(At("big.txt")), text) << size;
    }
    if (::access("/proc/self/status", R_OK) == 0) {
        // Searching backwards from position 0 can match only at the start, so this tests the
        // prefix.
        EXPECT_EQ(ReadComment("/proc/self/status").rfind("Name:", 0), 0u);
    }
}

TEST_F(AlbumTest, ReadCommentFindsTheFileInAnyCase)
{
    File("2004/04/001.TXT", "Plage");
    EXPECT_EQ(ReadComment(At("2004\\04\\001.txt")), "Plage");
}

TEST_F(AlbumTest, ReadCommentRaisesFileErrors)
{
    // Linux lets a folder be opened for reading and fails at the read, yet this must raise the
    // open error. /proc/self/mem below opens normally and raises the read error.
    Folder("folder.txt");
    EXPECT_THROW(ReadComment(At("missing.txt")), EFOpenError);
    EXPECT_THROW(ReadComment(At("folder.txt")), EFOpenError);
    if (::access("/proc/self/mem", R_OK) == 0) {  // reading at offset 0 fails there
        EXPECT_THROW(ReadComment("/proc/self/mem"), EReadError);
    }
}

TEST_F(AlbumTest, WriteCommentWritesTheTextAsItIs)
{
    for (const AnsiString& text : {AnsiString(""), AnsiString("Plage"), AnsiString("a\r\nb"), AnsiString("a\r\nb\r\n"),
                                   AnsiString("\xE9t\xE9\r\n\r\n\x9C")}) {
        ::unlink(Disk("new.txt").c_str());
        WriteComment(At("new.txt"), text);
        EXPECT_EQ(ReadFile(Disk("new.txt")), text);
    }
    // Holds the last text of the loop. It has no final break, which ReadComment would have
    // dropped.
    EXPECT_EQ(ReadComment(At("new.txt")), "\xE9t\xE9\r\n\r\n\x9C");
    // Any helper file used while writing must be gone by now.
    EXPECT_EQ(FolderNames(Dir.Path()), std::set<std::string>{"new.txt"});
}

TEST_F(AlbumTest, WriteCommentReplacesTheWholeFileInItsCase)
{
    // Longer than the new text, so a write that did not shorten the file would leave a tail.
    File("001.TXT", "a much longer comment than the new one\r\n");
    ::chmod(Disk("001.TXT").c_str(), 0640);
    WriteComment(At("001.txt"), "short");
    EXPECT_EQ(ReadFile(Disk("001.TXT")), "short");
    EXPECT_EQ(FolderNames(Dir.Path()), std::set<std::string>{"001.TXT"});
    struct stat st;
    ASSERT_EQ(::stat(Disk("001.TXT").c_str(), &st), 0);
    // The mask removes the file type bits; the permissions must survive the replacement.
    EXPECT_EQ(st.st_mode & 0777, 0640u);
}

// A comment that cannot be written says where and why, in French, and
// leaves the old file whole with nothing beside it.
TEST_F(AlbumTest, ACommentThatCannotBeWrittenSaysWhereAndWhy)
{
    File("locked.txt", "kept");
    ::chmod(Disk("locked.txt").c_str(), 0444);
    Folder("folder.txt");
    File("c.txt", "old");
    const struct {
        const char* file;
        const char* cause;
        std::size_t sizeLimit;  // 0: none
    } cases[] = {
        {"locked.txt", "permission refusée", 0},
        {"folder.txt", "un dossier porte ce nom", 0},
        {"nowhere/c.txt", "le dossier n'existe pas", 0},
        {"c.txt", "le fichier dépasse la taille permise", 4},  // the write fails part way
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        AnsiString relative = c.file;
        // The album path needs backslashes, while c.file keeps its slashes for the disk path
        // expected in the message.
        std::replace(relative.begin(), relative.end(), '/', '\\');
        try {
            // Lives inside the try block, so the limit is lifted before the handler runs and
            // before the next case.
            std::optional<ScopedFileSizeLimit> full;
            if (c.sizeLimit > 0)
                full.emplace(c.sizeLimit);
            WriteComment(At(relative), "a comment longer than the limit");
            ADD_FAILURE() << "written";
        } catch (const EFCreateError& e) {
            EXPECT_EQ(AnsiToUtf8(e.Message),
                      "Le commentaire n'a pas pu être enregistré dans « " + Disk(c.file) + " » : " + c.cause + ".");
        }
    }
    EXPECT_EQ(ReadFile(Disk("locked.txt")), "kept");
    EXPECT_EQ(ReadFile(Disk("c.txt")), "old");
    // The missing folder was not created, and the write stopped at 4 bytes left no partial file.
    EXPECT_EQ(FolderNames(Dir.Path()), (std::set<std::string>{"c.txt", "folder.txt", "locked.txt"}));
}

TEST(CommentEditorText, ConvertsLineBreaksAndCodePage)
{
    EXPECT_EQ(CommentToEditor("a\r\n\xE9t\xE9\r\n"), QString::fromUtf8("a\n\xC3\xA9t\xC3\xA9\n"));
    // U+0100 has no place in the code page and becomes '?', so this direction can lose characters.
    EXPECT_EQ(EditorToComment(QString::fromUtf8("a\n\xC3\xA9t\xC3\xA9\n\xC4\x80")), "a\r\n\xE9t\xE9\r\n?");
    const AnsiString stored = "Plage\r\n\r\n\x80 \x9C";
    // The round trip is exact because each break is already CR LF and each character is in the
    // code page.
    EXPECT_EQ(EditorToComment(CommentToEditor(stored)), stored);
}

}  // namespace
