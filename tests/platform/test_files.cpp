#include "platform/Files.h"

#include "platform/Exceptions.h"
#include "platform/FileBytes.h"
#include "platform/FolderIndex.h"
#include "platform/Streams.h"
#include "ChildProcess.h"
#include "TempDir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <functional>
#include <map>
#include <set>
#include <sys/stat.h>
#include <unistd.h>

namespace {

AnsiString Ansi(const std::string& utf8)
{
    return Utf8ToAnsi(utf8);
}

struct MaskCase {
    const char* name;
    const char* mask;
    bool matches;
};

constexpr MaskCase MaskCases[] = {
    {"2004", "????", true},     {"200", "????", true},    // '?' also stands for nothing at the end
    {"20045", "????", false},   {"2.04", "????", false},  // nor does it stand for a dot
    {"04", "??", true},         {"4", "??", true},
    {"004", "??", false},       {"\xE9", "?", true},
    {"a.jpg", "?.jpg", true},   {".jpg", "?.jpg", true},  // nothing before the dot
    {"ab.jpg", "?.jpg", false}, {"abc", "a?c", true},
    {"ac", "a?c", false},  // inside a name it stands for one character
    {"a.c", "a?c", false},      {"A.JPG", "*.jpg", true},
    {"a.b.jpg", "*.jpg", true}, {".jpg", "*.jpg", true},
    {"a.jpeg", "*.jpg", false}, {"a.jpg.txt", "*.jpg", false},
    {"ajpg", "*.jpg", false},   {"\xC9T\xC9.JPG", "\xE9t\xE9.jpg", true},  // ÉTÉ.JPG, été.jpg
    {"anything", "*", true},    {"a", "", false},
};

TEST(MatchesMaskTest, WildcardsAndCase)
{
    for (const MaskCase& c : MaskCases)
        EXPECT_EQ(MatchesMask(c.name, c.mask), c.matches) << c.name << " ~ " << c.mask;
}

class FilesTest : public ::testing::Test {
protected:
    AnsiString Root() const { return Ansi(Dir.Path()); }
    AnsiString At(const std::string& relative) const { return Root() + "\\" + Ansi(relative); }
    std::string Disk(const std::string& relative) const { return Dir / relative; }
    void MakeFolder(const std::string& relative) const { ::mkdir(Disk(relative).c_str(), 0777); }
    void MakeReadOnly(const std::string& relative) const { ::chmod(Disk(relative).c_str(), 0444); }

    TempDir Dir;
};

std::set<AnsiString> Names(const std::vector<TSearchRec>& entries)
{
    std::set<AnsiString> names;
    for (const TSearchRec& e : entries)
        names.insert(e.Name);
    return names;
}

TEST_F(FilesTest, FindEntriesAdmitsSpecialEntriesOnlyWhenAsked)
{
    WriteFile(Disk("file"), "12345");
    WriteFile(Disk(".hidden"), "");
    WriteFile(Disk("ro"), "");
    MakeReadOnly("ro");
    MakeFolder("dir");
    MakeFolder(".hdir");

    const struct {
        int attr;
        std::set<AnsiString> names;
    } cases[] = {
        {0, {"file", "ro"}},
        {faReadOnly, {"file", "ro"}},
        {faDirectory, {"file", "ro", "dir"}},
        {faHidden, {"file", "ro", ".hidden"}},
        {faAnyFile, {"file", "ro", "dir", ".hidden", ".hdir", ".", ".."}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Names(FindEntries(Root() + "\\*", c.attr)), c.names) << c.attr;

    const std::set<AnsiString> folders = {"dir", ".hdir", ".", ".."};
    for (const TSearchRec& e : FindEntries(Root() + "\\*", faAnyFile)) {
        SCOPED_TRACE(e.Name);
        EXPECT_EQ((e.Attr & faDirectory) != 0, folders.count(e.Name) == 1);
        EXPECT_EQ((e.Attr & faHidden) != 0, e.Name[0] == '.');
        EXPECT_EQ((e.Attr & faReadOnly) != 0, e.Name == "ro");
        if (e.Name == "file") {
            EXPECT_EQ(e.Size, 5);
        }
    }
    EXPECT_TRUE(FileIsReadOnly(At("ro")));
    EXPECT_FALSE(FileIsReadOnly(At("file")));
    EXPECT_FALSE(FileIsReadOnly(At("missing")));
}

// ListNames takes types from the folder's listing, where a link is a link:
// it must follow links as FindEntries does and drop a dangling one.
TEST_F(FilesTest, ListNamesGivesTheNamesAndFoldersThatFindEntriesGives)
{
    WriteFile(Disk("file"), "");
    WriteFile(Disk(".hidden"), "");
    MakeFolder("dir");
    ASSERT_EQ(::symlink("dir", Disk("to-dir").c_str()), 0);
    ASSERT_EQ(::symlink("file", Disk("to-file").c_str()), 0);
    ASSERT_EQ(::symlink("missing", Disk("dangling").c_str()), 0);

    for (const int attr : {int(0), int(faDirectory), int(faHidden), int(faAnyFile)}) {
        std::set<std::pair<AnsiString, bool>> listed, found;
        for (const TListedName& e : ListNames(Root() + "\\*", attr))
            listed.insert({e.Name, e.Directory});
        for (const TSearchRec& e : FindEntries(Root() + "\\*", attr))
            found.insert({e.Name, (e.Attr & faDirectory) != 0});
        EXPECT_EQ(listed, found) << attr;
    }
    std::set<std::pair<AnsiString, bool>> folders;
    for (const TListedName& e : ListNames(Root() + "\\*", faDirectory))
        folders.insert({e.Name, e.Directory});
    EXPECT_EQ(folders, (std::set<std::pair<AnsiString, bool>>{
                           {"file", false}, {"dir", true}, {"to-dir", true}, {"to-file", false}}));
}

// Files opened through the folder by their bytes on disk: each listed name
// reads its own file, whatever its spelling and whatever shares its name.
TEST_F(FilesTest, AnOpenFolderReadsEachListedFileItself)
{
    WriteFile(Disk("month/caf\xE9.txt"), "latin-1");
    WriteFile(Disk("month/\xC3\xA9t\xC3\xA9.txt"), "utf-8");
    WriteFile(Disk("month/\xE9t\xE9.txt"), "latin-1 twin");  // the UTF-8 spelling owns the name
    WriteFile(Disk("month/A.TXT"), "upper");
    WriteFile(Disk("month/a.txt"), "lower");
    WriteFile(Disk("month/notes.jpg"), "not a comment");

    const TOpenFolder folder(At("MONTH\\"));
    std::map<AnsiString, AnsiString> read;
    for (const TListedName& e : folder.List("*.txt", faAnyFile))
        read[e.Name] = ReadFileBytes(folder, e);
    EXPECT_EQ(read,
              (std::map<AnsiString, AnsiString>{
                  {"caf\xE9.txt", "latin-1"}, {"\xE9t\xE9.txt", "utf-8"}, {"A.TXT", "upper"}, {"a.txt", "lower"}}));

    // Gone since it was listed: the open error, naming the file.
    const std::vector<TListedName> listed = folder.List("a.txt", faAnyFile);  // A.TXT too
    const auto lower =
        std::find_if(listed.begin(), listed.end(), [](const TListedName& e) { return e.Name == "a.txt"; });
    ASSERT_NE(lower, listed.end());
    ASSERT_EQ(::unlink(Disk("month/a.txt").c_str()), 0);
    try {
        ReadFileBytes(folder, *lower);
        ADD_FAILURE() << "read a file that is gone";
    } catch (const EFOpenError& e) {
        EXPECT_EQ(std::string(e.what()).find("Cannot open file \"" + At("MONTH\\a.txt") + "\"."), 0u) << e.what();
    }
    EXPECT_TRUE(TOpenFolder(At("gone\\")).List("*", faAnyFile).empty());
}

TEST_F(FilesTest, FindEntriesOfAMissingOrUnreadableFolderIsEmpty)
{
    WriteFile(Disk("plain"), "");
    EXPECT_TRUE(FindEntries(At("missing\\*"), faAnyFile).empty());
    EXPECT_TRUE(FindEntries(At("plain\\*"), faAnyFile).empty());
}

TEST_F(FilesTest, PathsUseBackslashesAndIgnoreCase)
{
    WriteFile(Disk("Photos/A.JPG"), "photo");
    WriteFile(Disk("Photos/\xC3\xA9t\xC3\xA9.txt"), "summer");  // été.txt in UTF-8

    EXPECT_EQ(NativePath(At("Photos\\A.JPG")).Str(), Disk("Photos/A.JPG"));
    EXPECT_EQ(NativePath(At("photos\\a.jpg")).Str(), Disk("Photos/A.JPG"));
    EXPECT_EQ(NativePath(Root() + "\\PHOTOS\\\xC9T\xC9.TXT").Str(), Disk("Photos/\xC3\xA9t\xC3\xA9.txt"));
    EXPECT_TRUE(FileExists(At("photos\\a.jpg")));
    EXPECT_TRUE(DirectoryExists(At("PHOTOS")));
    EXPECT_FALSE(FileExists(At("PHOTOS")));
    EXPECT_FALSE(DirectoryExists(At("photos\\a.jpg")));

    // A new name keeps its spelling, in the folder that exists.
    EXPECT_EQ(NativePath(At("PHOTOS\\New.txt")).Str(), Disk("Photos/New.txt"));
    ASSERT_TRUE(CopyFile(At("photos\\A.jpg"), At("PHOTOS\\New.txt")));
    EXPECT_EQ(ReadFile(Disk("Photos/New.txt")), "photo");
    EXPECT_FALSE(PathExists(Disk("PHOTOS")));
}

TEST_F(FilesTest, CopyFileReplacesAWritableTarget)
{
    WriteFile(Disk("from"), "new");
    WriteFile(Disk("to"), "older and longer");
    ASSERT_TRUE(CopyFile(At("from"), At("to")));
    EXPECT_EQ(ReadFile(Disk("to")), "new");
    EXPECT_EQ(ReadFile(Disk("from")), "new");

    WriteFile(Disk("locked"), "kept");
    MakeReadOnly("locked");
    EXPECT_FALSE(CopyFile(At("from"), At("locked")));
    EXPECT_EQ(ReadFile(Disk("locked")), "kept");

    MakeFolder("folder");
    EXPECT_FALSE(CopyFile(At("missing"), At("to")));
    EXPECT_FALSE(CopyFile(At("folder"), At("to")));
    EXPECT_FALSE(CopyFile(At("from"), At("folder")));
    EXPECT_EQ(ReadFile(Disk("to")), "new");
    EXPECT_FALSE(CopyFile(At("from"), At("no\\such\\folder")));
}

TEST_F(FilesTest, AFileThatCannotBeCreatedIsNamedWithTheReason)
{
    WriteFile(Disk("locked.txt"), "kept");
    MakeReadOnly("locked.txt");
    MakeFolder("folder.txt");
    const struct {
        const char* what;
        std::function<void()> create;
        AnsiString file;
        int error;
    } cases[] = {
        {"stream", [&] { TFileStream(At("none\\new"), fmCreate); }, At("none\\new"), ENOENT},
        {"memory stream", [&] { TMemoryStream().SaveToFile(At("none\\new")); }, At("none\\new"), ENOENT},
    };
    for (const auto& c : cases) {
        try {
            c.create();
            ADD_FAILURE() << c.what << ": created";
        } catch (const EFCreateError& e) {
            EXPECT_EQ(e.Message, "Cannot create file \"" + c.file + "\". " + std::strerror(c.error)) << c.what;
        }
    }
}

TEST_F(FilesTest, MoveFileNeverReplaces)
{
    WriteFile(Disk("a"), "A");
    WriteFile(Disk("B"), "B");
    EXPECT_FALSE(MoveFile(At("a"), At("B")));
    EXPECT_FALSE(MoveFile(At("a"), At("b")));  // the same name in another case
    EXPECT_FALSE(MoveFile(At("missing"), At("c")));
    EXPECT_EQ(ReadFile(Disk("a")), "A");
    EXPECT_EQ(ReadFile(Disk("B")), "B");

    MakeFolder("sub");
    ASSERT_TRUE(MoveFile(At("a"), At("SUB\\c")));
    EXPECT_FALSE(PathExists(Disk("a")));
    EXPECT_EQ(ReadFile(Disk("sub/c")), "A");
}

TEST_F(FilesTest, MoveFileCrossesFileSystems)
{
    const FileElsewhere file(Dir.Path());
    if (file.Path().empty())
        GTEST_SKIP() << "no second file system beside " << Dir.Path();
    const std::string& away = file.Path();
    WriteFile(away, "travels");
    WriteFile(Disk("stays"), "stays");

    EXPECT_FALSE(MoveFile(Ansi(away), At("stays")));
    EXPECT_EQ(ReadFile(Disk("stays")), "stays");
    ASSERT_TRUE(PathExists(away));

    ASSERT_TRUE(MoveFile(Ansi(away), At("arrived")));
    EXPECT_FALSE(PathExists(away));
    EXPECT_EQ(ReadFile(Disk("arrived")), "travels");
}

TEST_F(FilesTest, DeleteFileRemovesFilesOnly)
{
    WriteFile(Disk("f"), "");
    MakeFolder("d");
    EXPECT_TRUE(DeleteFile(At("F")));
    EXPECT_FALSE(PathExists(Disk("f")));
    EXPECT_FALSE(DeleteFile(At("f")));
    EXPECT_FALSE(DeleteFile(At("d")));
    EXPECT_TRUE(PathExists(Disk("d")));
}

TEST_F(FilesTest, CreateDirMakesOneNewFolder)
{
    EXPECT_TRUE(CreateDir(At("2005")));
    EXPECT_TRUE(DirectoryExists(At("2005")));
    EXPECT_TRUE(CreateDir(At("2005\\01")));
    EXPECT_TRUE(PathExists(Disk("2005/01")));

    MakeFolder("A_Trier");
    EXPECT_FALSE(CreateDir(At("2005")));
    EXPECT_FALSE(CreateDir(At("a_trier")));
    EXPECT_FALSE(PathExists(Disk("a_trier")));
    EXPECT_FALSE(CreateDir(At("2006\\01")));
}

TEST(FolderIndexTest, EachNameStandsForOneEntry)
{
    TFolderIndex index;
    for (const char* disk : {"caf\xC3\xA9", "caf\xE9",      // the same name in UTF-8 and Latin-1
                             "\xE9t\xE9", "\xC3\xA9t\xE9",  // the same name twice, neither UTF-8
                             "A.JPG", "a.jpg", "no\xEBl", "a\\b", "\xE4\xB8\xAD", "Mer", "MER", "mer"})
        index.Add(disk, DT_REG);

    const struct {
        AnsiString name;
        const char* disk;  // nullptr: none
    } cases[] = {
        {"caf\xE9", "caf\xC3\xA9"},  // the UTF-8 spelling first
        {"CAF\xC9", "caf\xC3\xA9"},  // then without regard to case
        {"\xE9t\xE9", "\xC3\xA9t\xE9"},
        {"a.jpg", "a.jpg"},
        {"A.jpg", "A.JPG"},
        {"No\xCBL", "no\xEBl"},
        {"mer", "mer"},  // three names of one case-blind spelling
        {"MER", "MER"},
        {"mEr", "MER"},
        {"a\\b", nullptr},
        {"?", nullptr},
        {"missing", nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const TFolderEntry* found = index.Find(c.name);
        EXPECT_EQ(found ? found->Disk : "(none)", c.disk ? c.disk : "(none)");
    }

    std::set<std::string> owners;
    for (const TFolderEntry& e : index.Entries())
        if (index.Owns(e))
            owners.insert(e.Disk);
    EXPECT_EQ(owners, (std::set<std::string>{"caf\xC3\xA9", "\xC3\xA9t\xE9", "A.JPG", "a.jpg", "no\xEBl", "Mer", "MER",
                                             "mer"}));
}

TEST_F(FilesTest, LookupsReuseTheListingOfAnUnchangedFolder)
{
    WriteFile(Disk("month/001.jpg"), "");
    const timespec anHourAgo[2] = {{::time(nullptr) - 3600, 0}, {::time(nullptr) - 3600, 0}};
    ASSERT_EQ(::utimensat(AT_FDCWD, Disk("month").c_str(), anHourAgo, 0), 0);

    const std::uint64_t before = FolderReads();
    EXPECT_EQ(FindEntries(At("month\\*.jpg"), faAnyFile).size(), 1u);
    for (int i = 0; i < 3; ++i)
        EXPECT_FALSE(FileExists(At("month\\001.txt")));  // a photo without a comment, stepped onto again
    EXPECT_EQ(FolderReads() - before, 1u);

    // A change shows at once.
    WriteFile(Disk("month/001.TXT"), "");
    EXPECT_TRUE(FileExists(At("month\\001.txt")));
    EXPECT_EQ(NativePath(At("month\\001.txt")).Str(), Disk("month/001.TXT"));

    // A folder changed this very moment may change again unseen: it is read
    // each time.
    const std::uint64_t recent = FolderReads();
    EXPECT_TRUE(FileExists(At("month\\001.txt")));
    EXPECT_TRUE(FileExists(At("month\\001.txt")));
    EXPECT_EQ(FolderReads() - recent, 2u);
}

TEST_F(FilesTest, SpecialFilesInAFilesPlaceNeverBlock)
{
    ASSERT_EQ(::mkfifo(Disk("pipe.jpg").c_str(), 0644), 0);
    // In a child: were anything to open the pipe and wait for a writer, the
    // test would end by its time limit instead of hanging.
    ChildProcess child([&] {
        const auto raises = [](auto open) {
            try {
                open();
            } catch (const EStreamError&) {
                return true;
            }
            return false;
        };
        const TOpenFolder folder(Root());
        const std::vector<TListedName> pipe = folder.List("pipe.jpg", faAnyFile);
        const bool ok = !CopyFile(At("pipe.jpg"), At("copy.jpg")) && !PathExists(Disk("copy.jpg")) &&
                        pipe.size() == 1 && raises([&] { ReadFileBytes(folder, pipe[0]); }) &&
                        raises([&] { TFileStream(At("pipe.jpg"), fmOpenRead); }) &&
                        raises([&] { TFileStream(At("pipe.jpg"), fmCreate); }) &&
                        raises([&] { TFileStream(At("pipe.jpg"), fmOpenReadWrite); });
        ::_exit(ok ? 0 : 1);
    });
    EXPECT_EQ(child.Wait(std::chrono::seconds(10)), 0);
}

TEST(FileNameParts, SplitAtTheLastDelimiterAndDot)
{
    const struct {
        AnsiString path, folder, name, ext, withTxt;
    } cases[] = {
        {"2004\\04\\001.jpg", "2004\\04\\", "001.jpg", ".jpg", "2004\\04\\001.txt"},
        {"a.b.jpg", "", "a.b.jpg", ".jpg", "a.b.txt"},
        {"/tmp/x.y/file", "/tmp/x.y/", "file", "", "/tmp/x.y/file.txt"},
        {"dir\\.hidden", "dir\\", ".hidden", ".hidden", "dir\\.txt"},
        {"folder\\", "folder\\", "", "", "folder\\.txt"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        EXPECT_EQ(ExtractFilePath(c.path), c.folder);
        EXPECT_EQ(ExtractFileName(c.path), c.name);
        EXPECT_EQ(ExtractFileExt(c.path), c.ext);
        EXPECT_EQ(ChangeFileExt(c.path, ".txt"), c.withTxt);
    }
    EXPECT_EQ(ChangeFileExt("a.b.jpg", ""), "a.b");
}

}  // namespace
