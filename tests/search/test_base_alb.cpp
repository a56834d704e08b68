// base.alb: the byte-exact text, loading with its line ends and merges,
// every load failure, saving that replaces the file whole or not at all,
// and the rebuild from a fixture album.

#include "search/BaseAlb.h"

#include "album/Album.h"
#include "platform/Exceptions.h"
#include "platform/FileBytes.h"
#include "platform/Files.h"
#include "FileSizeLimit.h"
#include "TempDir.h"
#include "Unprivileged.h"

#include <gtest/gtest.h>

#include <QDir>
#include <cstdio>
#include <dirent.h>
#include <map>
#include <sys/stat.h>
#include <unistd.h>

namespace {

using namespace std::string_literals;
using Numbers = std::vector<std::int32_t>;
using Index = std::map<AnsiString, Numbers>;  // keyword as stored -> numbers

struct Loaded {
    TListeFichiers Fichiers;
    TListeMotsClefs MotsClefs;

    std::vector<AnsiString> Paths() const
    {
        std::vector<AnsiString> paths;
        for (int i = 0; i < Fichiers.Nombre(); ++i)
            paths.push_back(Fichiers.Chemin(i));
        return paths;
    }
    // The keywords in table order, each with its numbers.
    std::vector<std::pair<AnsiString, Numbers>> Records() const
    {
        std::vector<std::pair<AnsiString, Numbers>> records;
        for (int i = 0; i < MotsClefs.Nombre(); ++i) {
            const TClefListe& e = *MotsClefs.Element(i);
            Numbers numbers;
            for (int j = 0; j < e.Nombre(); ++j)
                numbers.push_back(e.Numero(j));
            records.emplace_back(e.Clef(), numbers);
        }
        return records;
    }
};

const char* const Example = "2\r\n"
                            "2004\\07\\001.jpg\r\n"
                            "2004\\07\\002.jpg\r\n"
                            "2\r\n"
                            "mer\r\n"
                            "1\r\n"
                            "1\r\n"
                            "Vacances\r\n"
                            "2\r\n"
                            "0\r\n"
                            "1\r\n";

TEST(TexteBase, WritesTheExampleByteForByte)
{
    Loaded index;
    index.Fichiers.Ajoute("2004\\07\\001.jpg");
    index.Fichiers.Ajoute("2004\\07\\002.jpg");
    index.MotsClefs.Trouve("Vacances").Ajoute(1);
    index.MotsClefs.Trouve("Vacances").Ajoute(0);
    index.MotsClefs.Trouve("mer").Ajoute(1);
    EXPECT_EQ(TexteBase(index.Fichiers, index.MotsClefs), Example);

    Loaded empty;
    EXPECT_EQ(TexteBase(empty.Fichiers, empty.MotsClefs), "0\r\n0\r\n");
}

TEST(LitBase, ReadsBackWhatItWrites)
{
    // The example, a keyword without photos, and a file written on Windows:
    // backslashes, Windows-1252 keywords, upper-case extensions.
    const AnsiString texts[] = {
        Example,
        "0\r\n0\r\n",
        "1\r\n2004\\07\\001.jpg\r\n2\r\nrien\r\n0\r\nsoleil\r\n1\r\n0\r\n",
        "3\r\n2003\\12\\001.JPG\r\n2003\\12\\002.jpg\r\nA_Trier\\x.jpg\r\n3\r\nNo\xEBl\r\n2\r\n0\r\n1\r\n"
        "\xC9t\xE9\r\n1\r\n2\r\n\xE9t\xE9\r\n1\r\n0\r\n",
    };
    for (const AnsiString& text : texts) {
        Loaded index;
        LitBase(text, index.Fichiers, index.MotsClefs);
        EXPECT_EQ(TexteBase(index.Fichiers, index.MotsClefs), text);
    }
}

TEST(LitBase, AcceptsEveryLineEndStopsAtANulAndMergesRecords)
{
    const struct {
        const char* what;
        AnsiString text;
        std::vector<AnsiString> paths;
        std::vector<std::pair<AnsiString, Numbers>> records;
    } cases[] = {
        {"CR only", "1\rp\r1\rmer\r1\r0\r", {"p"}, {{"mer", {0}}}},
        {"LF only", "1\np\n1\nmer\n1\n0\n", {"p"}, {{"mer", {0}}}},
        {"mixed, no final break", "1\r\np\n1\rmer\n1\r\n0", {"p"}, {{"mer", {0}}}},
        {"a NUL ends the text", "1\r\np\r\n0\r\n\0garbage"s, {"p"}, {}},
        {"lines after the last record", "1\r\np\r\n1\r\nmer\r\n0\r\nextra\r\nmore", {"p"}, {{"mer", {}}}},
        {"numbers in any order",
         "8\r\na\r\nb\r\nc\r\nd\r\ne\r\nf\r\ng\r\nh\r\n1\r\nk\r\n4\r\n7\r\n3\r\n3\r\n5\r\n",
         {"a", "b", "c", "d", "e", "f", "g", "h"},
         {{"k", {3, 5, 7}}}},
        {"ASCII case merges, spelled as first",
         "3\r\na\r\nb\r\nc\r\n3\r\nParis\r\n1\r\n2\r\n\xE9t\xE9\r\n0\r\nPARIS\r\n2\r\n0\r\n2\r\n",
         {"a", "b", "c"},
         {{"Paris", {0, 2}}, {"\xE9t\xE9", {}}}},
        {"records out of order",
         "1\r\np\r\n3\r\nzoo\r\n0\r\nabc\r\n0\r\nmer\r\n0\r\n",
         {"p"},
         {{"abc", {}}, {"mer", {}}, {"zoo", {}}}},
        {"negative counts read no lines", "-3\r\n-1\r\n", {}, {}},
        {"a negative number count", "1\r\np\r\n1\r\nk\r\n-2\r\n", {"p"}, {{"k", {}}}},
        {"a sign on a count", "+1\r\np\r\n0\r\n", {"p"}, {}},
        {"an empty keyword and path", "1\r\n\r\n1\r\n\r\n1\r\n0\r\n", {""}, {{"", {0}}}},
        {"long lines are cut",
         "1\r\n" + AnsiString(10 << 20, 'p') + "\r\n1\r\n" + AnsiString(300, 'k') + "\r\n0\r\n",
         {AnsiString(255, 'p')},
         {{AnsiString(255, 'k'), {}}}},
    };
    for (const auto& c : cases) {
        Loaded index;
        LitBase(c.text, index.Fichiers, index.MotsClefs);
        EXPECT_EQ(index.Paths(), c.paths) << c.what;
        EXPECT_EQ(index.Records(), c.records) << c.what;
    }
}

TEST(LitBase, FailsOnMissingLinesBadIntegersAndNumbersOutsideThePhotoList)
{
    const struct {
        const char* what;
        AnsiString text;
    } cases[] = {
        {"empty", ""},
        {"only a NUL", AnsiString(1, '\0')},
        {"cut in the photo list", "2\r\na\r\n"},
        {"no keyword count", "1\r\na\r\n"},
        {"cut in a record", "1\r\na\r\n1\r\nmer\r\n"},
        {"a number count beyond the lines", "1\r\na\r\n1\r\nmer\r\n2\r\n0\r\n"},
        {"a keyword count beyond the records", "1\r\na\r\n3\r\nmer\r\n0\r\n"},
        {"two billion photos in a few bytes", "2000000000\r\na\r\n"},
        {"a NUL before the records", "1\r\na\r\n1\r\n\0mer\r\n0\r\n"s},
        {"a count that is text", "deux\r\n"},
        {"a count with a space", " 1\r\na\r\n0\r\n"},
        {"a count with a trailing space", "1 \r\na\r\n0\r\n"},
        {"an empty count", "\r\n0\r\n"},
        {"a decimal count", "1.0\r\na\r\n0\r\n"},
        {"a hexadecimal count", "0x1\r\na\r\n0\r\n"},
        {"two signs", "+-1\r\n0\r\n"},
        {"beyond 32 bits", "4294967297\r\n0\r\n"},
        {"a number that is text", "1\r\na\r\n1\r\nmer\r\n1\r\nun\r\n"},
        {"a number equal to the photo count", "1\r\na\r\n1\r\nmer\r\n1\r\n1\r\n"},
        {"a negative number", "1\r\na\r\n1\r\nmer\r\n1\r\n-1\r\n"},
        {"a number with no photo at all", "0\r\n1\r\nmer\r\n1\r\n0\r\n"},
    };
    for (const auto& c : cases) {
        Loaded index;
        EXPECT_THROW(LitBase(c.text, index.Fichiers, index.MotsClefs), Exception) << c.what;
        // What was read is kept; nothing in it names a photo that is not there.
        for (const auto& [keyword, numbers] : index.Records())
            for (std::int32_t n : numbers)
                EXPECT_TRUE(n >= 0 && n < index.Fichiers.Nombre()) << c.what;
    }
}

class BaseFile : public ::testing::Test {
protected:
    AnsiString File() const { return Utf8ToAnsi(Dir / "base.alb"); }
    std::string Disk() const { return Dir / "base.alb"; }
    QStringList Entries() const
    {
        return QDir(QString::fromStdString(Dir.Path()))
            .entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
    }

    TempDir Dir;
};

TEST_F(BaseFile, ChargeBaseReadsTheFileAndSauveBaseReplacesIt)
{
    WriteFile(Disk(), "old contents that are longer than the new ones");
    ::chmod(Disk().c_str(), 0640);
    Loaded index;
    LitBase(Example, index.Fichiers, index.MotsClefs);
    SauveBase(File(), index.Fichiers, index.MotsClefs);
    EXPECT_EQ(ReadFile(Disk()), Example);
    struct stat st;
    ASSERT_EQ(::stat(Disk().c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0640u);  // a replaced file keeps its permissions
    Loaded again;
    ChargeBase(File(), again.Fichiers, again.MotsClefs);
    EXPECT_EQ(again.Paths(), index.Paths());
    EXPECT_EQ(again.Records(), index.Records());
    EXPECT_EQ(Entries(), QStringList{"base.alb"});
}

TEST_F(BaseFile, ChargeBaseFailsOnWhatIsNotARegularFileWithoutBlocking)
{
    const struct {
        const char* what;
        void (*make)(const std::string& path);
    } cases[] = {
        {"missing", [](const std::string&) {}},
        {"a folder", [](const std::string& path) { ::mkdir(path.c_str(), 0755); }},
        {"a FIFO", [](const std::string& path) { ::mkfifo(path.c_str(), 0644); }},
        {"a dangling link", [](const std::string& path) { (void)::symlink("nowhere", path.c_str()); }},
    };
    for (const auto& c : cases) {
        TempDir dir;
        const std::string path = dir / "base.alb";
        c.make(path);
        Loaded index;
        EXPECT_THROW(ChargeBase(Utf8ToAnsi(path), index.Fichiers, index.MotsClefs), EFOpenError) << c.what;
    }
}

TEST_F(BaseFile, ChargeBaseFailsOnAFileThatCannotBeRead)
{
    WriteFile(Disk(), Example);
    ::chmod(Disk().c_str(), 0);
    AsUnprivilegedUser({Dir.Path()}, [&] {
        Loaded index;
        EXPECT_THROW(ChargeBase(File(), index.Fichiers, index.MotsClefs), EFOpenError);
    });
}

// The disk fills part way through the write.
TEST_F(BaseFile, AFailedSaveLeavesTheOldFileWholeAndNothingBesideIt)
{
    WriteFile(Disk(), Example);
    Loaded index;
    LitBase(Example, index.Fichiers, index.MotsClefs);
    for (int i = 0; i < 100; ++i)
        index.Fichiers.Ajoute("2005\\01\\" + std::to_string(i) + ".jpg");
    {
        const ScopedFileSizeLimit full(64);
        EXPECT_THROW(SauveBase(File(), index.Fichiers, index.MotsClefs), EFCreateError);
    }
    EXPECT_EQ(ReadFile(Disk()), Example);
    EXPECT_EQ(Entries(), QStringList{"base.alb"});
}

TEST_F(BaseFile, SauveBaseRefusesAReadOnlyFileAndAFolder)
{
    WriteFile(Disk(), "kept");
    ::chmod(Disk().c_str(), 0444);
    Loaded index;
    LitBase(Example, index.Fichiers, index.MotsClefs);
    EXPECT_THROW(SauveBase(File(), index.Fichiers, index.MotsClefs), EFCreateError);
    EXPECT_EQ(ReadFile(Disk()), "kept");

    TempDir other;
    ::mkdir((other / "base.alb").c_str(), 0755);
    EXPECT_THROW(SauveBase(Utf8ToAnsi(other / "base.alb"), index.Fichiers, index.MotsClefs), EFCreateError);
    EXPECT_TRUE(DirectoryExists(Utf8ToAnsi(other / "base.alb")));
    EXPECT_EQ(QDir(QString::fromStdString(other.Path())).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
              QStringList{"base.alb"});
}

// The rebuild over a small album with the traps of the listing rules.
class Rebuild : public ::testing::Test {
protected:
    void SetUp() override
    {
        Comment("2004/07/001.txt", "Vacances \xE0 la mer");
        Comment("2004/07/002.txt", "mer mer\r\nbleue");
        Comment("2004/07/notes.txt", "Liste des courses");  // no notes.jpg
        WriteFile(Dir / "2004/07/003.jpg", "");             // no comment: no number
        QDir().mkpath(QString::fromStdString(Dir / "2004/07/dossier.txt"));
        Comment("2004/07/ligne\ncoup\xC3\xA9"
                "e.txt",
                "cach\xE9");  // a name that no line can hold
        Comment("2004/08/001.txt", "Vacances");
        Comment("2005/01/001.txt", "Vacances \xE0 la mer");  // the same words: a number of its own
        Comment("2004/.h/001.txt", "cach\xE9");              // hidden month
        Comment("2004/123/001.txt", "cach\xE9");             // not a month
        Comment(".hid/07/001.txt", "cach\xE9");              // hidden year
        Comment("A_Trier/001.txt", "cach\xE9");
        Comment("abc/07/001.txt", "cach\xE9");
        WriteFile(Dir / "abcd", "cach\xE9");  // a file of four characters
        WriteFile(Dir / "base.alb", "0\r\n0\r\n");
    }

    void Comment(const std::string& relative, const AnsiString& text) { WriteFile(Dir / relative, text); }
    AnsiString Root() const { return Utf8ToAnsi(Dir.Path()); }

    // The entries of a folder in the order the file system lists them.
    static std::vector<std::string> Listed(const std::string& folder)
    {
        std::vector<std::string> names;
        if (DIR* dir = ::opendir(folder.c_str())) {
            while (const dirent* e = ::readdir(dir))
                names.push_back(e->d_name);
            ::closedir(dir);
        }
        return names;
    }

    using Comments = std::map<std::string, std::vector<std::string>>;
    const Comments AlbumComments = {
        {"2004/07", {"001.txt", "002.txt", "notes.txt"}}, {"2004/08", {"001.txt"}}, {"2005/01", {"001.txt"}}};

    // The paths of these comments, in listing order.
    std::vector<AnsiString> ExpectedPaths(const Comments& comments) const
    {
        std::vector<AnsiString> paths;
        for (const std::string& year : Listed(Dir.Path()))
            for (const std::string& month : Listed(Dir / year))
                for (const std::string& name : Listed(Dir / (year + "/" + month))) {
                    const auto month_comments = comments.find(year + "/" + month);
                    if (month_comments == comments.end())
                        continue;
                    const auto& names = month_comments->second;
                    if (std::find(names.begin(), names.end(), name) != names.end())
                        paths.push_back(year + "\\" + month + "\\" + name.substr(0, name.size() - 4) + ".jpg");
                }
        return paths;
    }

    TempDir Dir;
};

TEST_F(Rebuild, NumbersEveryCommentInListingOrderAndIndexesItsWordsOnce)
{
    Loaded index;
    ParcourtAnnees(Root(), index.Fichiers, index.MotsClefs);
    const std::vector<AnsiString> paths = index.Paths();
    ASSERT_EQ(paths, ExpectedPaths(AlbumComments));

    // Each keyword, with the paths of its photos.
    std::map<AnsiString, std::vector<AnsiString>> found;
    for (const auto& [keyword, numbers] : index.Records())
        for (std::int32_t n : numbers)
            found[keyword].push_back(paths[std::size_t(n)]);
    for (auto& [keyword, list] : found)
        std::sort(list.begin(), list.end());
    const std::map<AnsiString, std::vector<AnsiString>> expected = {
        {"Vacances", {"2004\\07\\001.jpg", "2004\\08\\001.jpg", "2005\\01\\001.jpg"}},
        {"mer", {"2004\\07\\001.jpg", "2004\\07\\002.jpg", "2005\\01\\001.jpg"}},
        {"bleue", {"2004\\07\\002.jpg"}},
        {"Liste", {"2004\\07\\notes.jpg"}},
        {"des", {"2004\\07\\notes.jpg"}},
        {"courses", {"2004\\07\\notes.jpg"}},
    };
    EXPECT_EQ(found, expected);
    // The table is in keyword order.
    const auto records = index.Records();
    for (std::size_t i = 1; i < records.size(); ++i)
        EXPECT_LT(CompareClefs(records[i - 1].first, records[i].first), 0);
}

TEST_F(Rebuild, AnUnreadableCommentStopsTheRebuildKeepingWhatWasGathered)
{
    ASSERT_EQ(::mkfifo((Dir / "2004/08/002.txt").c_str(), 0644), 0);
    Loaded index;
    EXPECT_THROW(ParcourtAnnees(Root(), index.Fichiers, index.MotsClefs), EFOpenError);
    // Every comment listed before the pipe, and nothing after it.
    Comments withPipe = AlbumComments;
    withPipe["2004/08"].push_back("002.txt");
    std::vector<AnsiString> before = ExpectedPaths(withPipe);
    before.erase(std::find(before.begin(), before.end(), "2004\\08\\002.jpg"), before.end());
    EXPECT_EQ(index.Paths(), before);
    for (const auto& [keyword, numbers] : index.Records())
        for (std::int32_t n : numbers)
            EXPECT_LT(n, index.Fichiers.Nombre()) << keyword;
}

// The index of the comments read one after another on this thread, in
// listing order: what the rebuild gave before it read months side by side.
AnsiString SerialRebuild(const AnsiString& root)
{
    TListeFichiers fichiers;
    TListeMotsClefs motsClefs;
    TRecueilClefs recueil;
    for (const AnsiString& year : ListYearsAsListed(root))
        for (const AnsiString& month : ListMonthsAsListed(root, year)) {
            const TOpenFolder folder(root + "\\" + year + "\\" + month + "\\");
            for (const TListedName& comment : folder.List("*.txt", faAnyFile))
                if (!comment.Directory)
                    recueil.AjouteTexte(
                        ReadFileBytes(folder, comment),
                        fichiers.Ajoute(year + "\\" + month + "\\" + ChangeFileExt(comment.Name, ".jpg")));
        }
    recueil.Installe(motsClefs);
    return TexteBase(fichiers, motsClefs);
}

// Albums of many small months, of one large month among small ones, and of
// empty months between full ones; the words are shared across months, so
// that every keyword's numbers come from several of them.
TEST(RebuildSideBySide, WritesTheSameBytesAsTheSerialRebuild)
{
    const struct {
        const char* album;
        int years, months, comments;  // comments in month m: (m * comments) % 7, or `comments` in month 0
        bool oneLarge;
    } cases[] = {
        {"many small months", 6, 12, 5, false},
        {"one large month", 2, 6, 600, true},
        {"empty months between", 3, 12, 3, false},
    };
    const char* const words[] = {"mer", "Mer", "plage", "\xE9t\xE9", "montagne", "neige", "ville", "for\xEAt"};
    for (const auto& c : cases) {
        TempDir dir;
        int serial = 0;
        for (int y = 0; y < c.years; ++y)
            for (int m = 0; m < c.months; ++m) {
                const int count = c.oneLarge && y == 0 && m == 0 ? c.comments : (m * c.comments) % 7;
                char month[16];
                std::snprintf(month, sizeof month, "%04d/%02d", 1990 + y, m + 1);
                QDir().mkpath(QString::fromStdString(dir / month));
                for (int i = 0; i < count; ++i, ++serial) {
                    char name[32];
                    std::snprintf(name, sizeof name, "/%03d.txt", i + 1);
                    AnsiString text = std::string(words[serial % 8]) + " " + words[(serial / 8) % 8];
                    text += " n" + std::to_string(serial % 97) + "\r\n" + words[(serial * 5) % 8];
                    WriteFile(dir / (std::string(month) + name), text);
                }
            }
        const AnsiString root = Utf8ToAnsi(dir.Path());
        const AnsiString expected = SerialRebuild(root);
        for (int run = 0; run < 3; ++run) {
            Loaded index;
            ParcourtAnnees(root, index.Fichiers, index.MotsClefs);
            EXPECT_EQ(TexteBase(index.Fichiers, index.MotsClefs), expected) << c.album << ", run " << run;
        }
    }
}

// What a rebuild of a hostile album writes, the next opening reads back as
// the same index.
TEST(RebuildRoundTrip, HostileAlbumsLoadBackAsTheIndexThatWasSaved)
{
    struct Case {
        const char* Name;
        std::vector<std::pair<std::string, std::string>> Comments;  // relative path, bytes
        std::vector<AnsiString> Paths;                              // what the rebuild numbers, sorted
    };
    const Case cases[] = {
        {"NUL bytes after the words, as a crash leaves them",
         {{"2004/05/001.txt", "mer hiver\0\0\0\0"s}, {"2004/05/002.txt", "\0\0neige"s}},
         {"2004\\05\\001.jpg", "2004\\05\\002.jpg"}},
        {"a year folder with a line feed",
         {{"20\n4/05/001.txt", "cach\xE9"}, {"2004/05/001.txt", "mer"}},
         {"2004\\05\\001.jpg"}},
        {"a month folder with a carriage return",
         {{"2004/0\r/001.txt", "cach\xE9"}, {"2004/05/001.txt", "mer"}},
         {"2004\\05\\001.jpg"}},
        {"a comment name with a line break", {{"2004/05/a\r\nb.txt", "cach\xE9"}}, {}},
        {"lone CR and LF between words, and Windows-1252 letters",
         {{"2004/05/001.txt", "\xE9t\xE9\rplage\n\nmer\r\n"}},
         {"2004\\05\\001.jpg"}},
        {"a word longer than a short string", {{"2004/05/001.txt", std::string(300, 'x')}}, {"2004\\05\\001.jpg"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        TempDir dir;
        for (const auto& [path, bytes] : c.Comments)
            WriteFile(dir / path, bytes);
        Loaded rebuilt;
        ParcourtAnnees(Utf8ToAnsi(dir.Path()), rebuilt.Fichiers, rebuilt.MotsClefs);
        std::vector<AnsiString> paths = rebuilt.Paths();
        std::sort(paths.begin(), paths.end());
        EXPECT_EQ(paths, c.Paths);
        for (const auto& record : rebuilt.Records())
            EXPECT_EQ(record.first.find('\0'), AnsiString::npos) << "a keyword holds a NUL";
        const AnsiString base = Utf8ToAnsi(dir / "base.alb");
        SauveBase(base, rebuilt.Fichiers, rebuilt.MotsClefs);
        Loaded loaded;
        ASSERT_NO_THROW(ChargeBase(base, loaded.Fichiers, loaded.MotsClefs));
        EXPECT_EQ(loaded.Paths(), rebuilt.Paths());
        EXPECT_EQ(loaded.Records(), rebuilt.Records());
    }
}

TEST_F(Rebuild, AnAlbumWithoutYearsGivesTheEmptyIndex)
{
    TempDir empty;
    Loaded index;
    ParcourtAnnees(Utf8ToAnsi(empty.Path()), index.Fichiers, index.MotsClefs);
    EXPECT_EQ(TexteBase(index.Fichiers, index.MotsClefs), "0\r\n0\r\n");
    Loaded none;
    ParcourtAnnees(Utf8ToAnsi(empty / "gone"), none.Fichiers, none.MotsClefs);
    EXPECT_EQ(none.Fichiers.Nombre(), 0);
}

}  // namespace
