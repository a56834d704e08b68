#include "platform/Album.h"

#include "platform/Exceptions.h"
#include "TempDir.h"

#include <gtest/gtest.h>

#include <QDir>
#include <csignal>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

using Names = std::vector<AnsiString>;

// Everything in a folder but "." and "..", as stored on disk.
QStringList Entries(const std::string& folder)
{
    return QDir(QString::fromStdString(folder)).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
}

class AlbumTest : public ::testing::Test {
protected:
    AnsiString Root() const { return Utf8ToAnsi(Dir.Path()); }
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
        for (const char* year : {"2004", "2005", "No\xC3\xABl", "200", "20045", ".200", "2.04", "A_Trier"})
            Folder(year);
        File("1999");
        File("base.alb");
        for (const char* month : {"04", "05", "4", "004", ".4"})
            Folder(std::string("2004/") + month);
        File("2004/06");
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
        {"photos", ListPhotos(Root(), "2004", "04"),
         {".cache", "10", "9", "A", "a.b", "b c", "\xC9mile", "l'\xE9t\xE9", "ro"}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.listed, c.expected) << c.what;
}

TEST_F(AlbumListing, AFolderThatCannotBeReadListsNothing)
{
    EXPECT_TRUE(ListYears(At("gone")).empty());
    EXPECT_TRUE(ListMonths(Root(), "2006").empty());
    EXPECT_TRUE(ListMonths(Root(), "1999").empty());          // a file, not a folder
    EXPECT_TRUE(ListPhotos(Root(), "2004", "06").empty());
    EXPECT_TRUE(ListPhotos(Root(), "2004", "12").empty());
    ASSERT_EQ(::rename(Disk("2004").c_str(), Disk("moved").c_str()), 0);  // vanishes between two lists
    EXPECT_TRUE(ListPhotos(Root(), "2004", "04").empty());
}

TEST_F(AlbumListing, AFolderWithoutPermissionListsNothing)
{
    if (::geteuid() == 0)
        GTEST_SKIP() << "permissions do not bind the superuser";
    ::chmod(Disk("2004/04").c_str(), 0);
    EXPECT_TRUE(ListPhotos(Root(), "2004", "04").empty());
    ::chmod(Disk("2004/04").c_str(), 0755);
}

TEST(SortNamesTest, IgnoresCaseWithAFixedOrderForTies)
{
    Names names = {"b", "B", "a", "10", "9", "\xE9", "f", "E"};
    SortNames(names);
    EXPECT_EQ(names, (Names{"10", "9", "a", "B", "b", "E", "\xE9", "f"}));
}

TEST(PhotoPathTest, JoinsWithBackslashesAndCutsAt255)
{
    EXPECT_EQ(PhotoPath("2004", "04", "001"), "2004\\04\\001");
    const AnsiString exact(255 - 8, 'p');
    EXPECT_EQ(PhotoPath("2004", "04", exact), "2004\\04\\" + exact);
    EXPECT_EQ(PhotoPath("2004", "04", exact + "xyz"), "2004\\04\\" + exact);
}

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
        {"a\n\rb", "a\r\n\r\nb"},          // LF then CR: two breaks
        {"a\r\n\r\nb", "a\r\n\r\nb"},
        {"a\r\nb\r\n", "a\r\nb"},          // a final break ends the last line
        {"a\n\n", "a\r\n"},
        {"\r\n", ""},
        {"\xE9t\xE9 \x80", "\xE9t\xE9 \x80"},
    };
    for (const auto& c : cases) {
        File("c.txt", c.bytes);
        EXPECT_EQ(ReadComment(At("c.txt")), c.text) << testing::PrintToString(c.bytes);
    }
}

TEST_F(AlbumTest, ReadCommentFindsTheFileInAnyCase)
{
    File("2004/04/001.TXT", "Plage");
    EXPECT_EQ(ReadComment(At("2004\\04\\001.txt")), "Plage");
}

TEST_F(AlbumTest, ReadCommentRaisesFileErrors)
{
    Folder("folder.txt");
    EXPECT_THROW(ReadComment(At("missing.txt")), EFOpenError);
    EXPECT_THROW(ReadComment(At("folder.txt")), EFOpenError);
    if (::access("/proc/self/mem", R_OK) == 0) {  // reading at offset 0 fails there
        EXPECT_THROW(ReadComment("/proc/self/mem"), EReadError);
    }
}

TEST_F(AlbumTest, WriteCommentWritesTheTextAsItIs)
{
    for (const AnsiString& text : {AnsiString(""), AnsiString("Plage"), AnsiString("a\r\nb"),
                                   AnsiString("a\r\nb\r\n"), AnsiString("\xE9t\xE9\r\n\r\n\x9C")}) {
        ::unlink(Disk("new.txt").c_str());
        WriteComment(At("new.txt"), text);
        EXPECT_EQ(ReadFile(Disk("new.txt")), text);
    }
    EXPECT_EQ(ReadComment(At("new.txt")), "\xE9t\xE9\r\n\r\n\x9C");
    EXPECT_EQ(Entries(Dir.Path()), QStringList{"new.txt"});
}

TEST_F(AlbumTest, WriteCommentReplacesTheWholeFileInItsCase)
{
    File("001.TXT", "a much longer comment than the new one\r\n");
    ::chmod(Disk("001.TXT").c_str(), 0640);
    WriteComment(At("001.txt"), "short");
    EXPECT_EQ(ReadFile(Disk("001.TXT")), "short");
    EXPECT_EQ(Entries(Dir.Path()), QStringList{"001.TXT"});
    struct stat st;
    ASSERT_EQ(::stat(Disk("001.TXT").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0640u);
}

TEST_F(AlbumTest, WriteCommentRefusesAReadOnlyFileOrMissingFolder)
{
    File("locked.txt", "kept");
    ::chmod(Disk("locked.txt").c_str(), 0444);
    Folder("folder.txt");
    EXPECT_THROW(WriteComment(At("locked.txt"), "lost"), EFCreateError);
    EXPECT_THROW(WriteComment(At("folder.txt"), "lost"), EFCreateError);
    EXPECT_THROW(WriteComment(At("nowhere\\c.txt"), "lost"), EFCreateError);
    EXPECT_EQ(ReadFile(Disk("locked.txt")), "kept");
    EXPECT_EQ(Entries(Dir.Path()), (QStringList{"folder.txt", "locked.txt"}));
}

TEST_F(AlbumTest, AFailedWriteLeavesTheOldComment)
{
    File("c.txt", "old");
    // A file size limit makes the write fail part way.
    rlimit saved;
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &saved), 0);
    rlimit small = saved;
    small.rlim_cur = 4;
    const auto previous = std::signal(SIGXFSZ, SIG_IGN);
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
    bool raised = false;
    try {
        WriteComment(At("c.txt"), "a comment longer than the limit");
    } catch (const EWriteError&) {
        raised = true;
    }
    ::setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, previous);
    EXPECT_TRUE(raised);
    EXPECT_EQ(ReadFile(Disk("c.txt")), "old");
    EXPECT_EQ(Entries(Dir.Path()), QStringList{"c.txt"});
}

TEST(CommentEditorText, ConvertsLineBreaksAndCodePage)
{
    EXPECT_EQ(CommentToEditor("a\r\n\xE9t\xE9\r\n"), QString::fromUtf8("a\n\xC3\xA9t\xC3\xA9\n"));
    EXPECT_EQ(EditorToComment(QString::fromUtf8("a\n\xC3\xA9t\xC3\xA9\n\xC4\x80")), "a\r\n\xE9t\xE9\r\n?");
    const AnsiString stored = "Plage\r\n\r\n\x80 \x9C";
    EXPECT_EQ(EditorToComment(CommentToEditor(stored)), stored);
}

}  // namespace
