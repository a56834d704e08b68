// Replacing and moving files when the writer is killed at any moment, with
// and without unnamed temporary files.

#include "album/Album.h"
#include "platform/Files.h"
#include "platform/SafeFile.h"

#include "ChildProcess.h"
#include "TempDir.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <set>
#include <unistd.h>

namespace {

using Names = std::set<std::string>;

// Runs with unnamed temporaries allowed (the file systems of most disks)
// and without (FAT, most FUSE ones): then every kill while writing leaves
// a named temporary for the next write to remove.
class Replacing : public ::testing::TestWithParam<bool> {
protected:
    void SetUp() override { AllowUnnamedTemporaries(GetParam()); }
    void TearDown() override { AllowUnnamedTemporaries(true); }

    AnsiString At(const std::string& name) const { return Utf8ToAnsi(Dir / name); }

    TempDir Dir;
    const std::string A = std::string(256 << 10, 'a');
    const std::string B = std::string(256 << 10, 'b');
};

TEST_P(Replacing, KilledCommentWritesLeaveOneWholeFileAndNothingAfterTheNextWrite)
{
    WriteFile(Dir / "c.txt", "old");
    int round = 0;
    KillWhileRunning(
        150, std::chrono::microseconds(4000), [&] { WriteComment(At("c.txt"), ++round % 2 ? A : B); },
        [&] {
            const std::string now = ReadFile(Dir / "c.txt");
            EXPECT_TRUE(now == "old" || now == A || now == B) << now.size() << " bytes";
        });
    WriteComment(At("c.txt"), "last");
    EXPECT_EQ(ReadFile(Dir / "c.txt"), "last");
    EXPECT_EQ(FolderNames(Dir.Path()), Names{"c.txt"});
}

TEST_P(Replacing, KilledCopiesLeaveOneWholeFileAndNothingAfterTheNextCopy)
{
    WriteFile(Dir / "a.jpg", A);
    WriteFile(Dir / "b.jpg", B);
    int round = 0;
    KillWhileRunning(
        150, std::chrono::microseconds(4000), [&] { CopyFile(At(++round % 2 ? "a.jpg" : "b.jpg"), At("t.jpg")); },
        [&] {
            const std::string now = ReadFile(Dir / "t.jpg");
            EXPECT_TRUE(now.empty() || now == A || now == B) << now.size() << " bytes";
        });
    ASSERT_TRUE(CopyFile(At("a.jpg"), At("t.jpg")));
    EXPECT_EQ(ReadFile(Dir / "t.jpg"), A);
    EXPECT_EQ(FolderNames(Dir.Path()), (Names{"a.jpg", "b.jpg", "t.jpg"}));
}

TEST_P(Replacing, KilledMovesAcrossFileSystemsNeverLeaveAPartialPhoto)
{
    const FileElsewhere source(Dir.Path());
    if (source.Path().empty())
        GTEST_SKIP() << "no second file system beside " << Dir.Path();
    const std::string photo(4 << 20, 'p');
    const std::string target = Dir / "001.jpg";
    const auto move = [&] { return MoveFile(Utf8ToAnsi(source.Path()), At("001.jpg")); };
    const auto reset = [&] {
        ::unlink(target.c_str());
        WriteFile(source.Path(), photo);
    };
    reset();
    KillWhileRunning(
        40, std::chrono::microseconds(15000), [&] { move(); },
        [&] {
            // The photo is whole wherever it is, and a move cut short is done
            // again without leaving anything beside it.
            const bool there = PathExists(source.Path());
            const bool arrived = PathExists(target);
            EXPECT_TRUE(there || arrived);
            if (arrived) {
                EXPECT_EQ(ReadFile(target), photo);
            } else {
                EXPECT_TRUE(move());
            }
            EXPECT_EQ(ReadFile(target), photo);
            EXPECT_EQ(FolderNames(Dir.Path()), Names{"001.jpg"});
            reset();
        });
}

TEST_P(Replacing, CommitNewNeverReplaces)
{
    const std::string target = Dir / "001.jpg";
    WriteFile(target, "kept");
    {
        TFileReplacement file{TNativePath(target)};
        ASSERT_TRUE(file.Created());
        ASSERT_TRUE(file.Write("new"));
        EXPECT_FALSE(file.CommitNew());
        EXPECT_EQ(errno, EEXIST);
    }
    EXPECT_EQ(ReadFile(target), "kept");
    EXPECT_EQ(FolderNames(Dir.Path()), Names{"001.jpg"});

    ::unlink(target.c_str());
    TFileReplacement file{TNativePath(target)};
    ASSERT_TRUE(file.Write("new"));
    EXPECT_TRUE(file.CommitNew());
    EXPECT_EQ(ReadFile(target), "new");
    EXPECT_EQ(FolderNames(Dir.Path()), Names{"001.jpg"});
}

INSTANTIATE_TEST_SUITE_P(, Replacing, ::testing::Bool(),
                         [](const auto& info) { return info.param ? "Unnamed" : "NamedOnly"; });

TEST(Temporaries, ThoseOfAGoneWriterGoWithTheNextWriteThoseOfALiveOneStay)
{
    TempDir dir;
    const std::string target = dir / "c.txt";
    WriteFile(TemporaryBeside(TNativePath(target), 0).Str(), "left by a kill");
    WriteFile(TemporaryBeside(TNativePath(target), 5).Str(), "left by a kill");
    WriteFile(dir / "c.txt.bak", "the user's");
    ASSERT_TRUE(ReplaceFile(TNativePath(target), "one"));
    EXPECT_EQ(FolderNames(dir.Path()), (Names{"c.txt", "c.txt.bak"}));

    // A writer that is still at work keeps its file.
    int ready[2];
    ASSERT_EQ(::pipe(ready), 0);
    ChildProcess writer([&] {
        AllowUnnamedTemporaries(false);
        TFileReplacement file{TNativePath(target)};
        file.Write("half");
        ::write(ready[1], "!", 1);
        ::pause();
    });
    char signal = 0;
    ASSERT_EQ(::read(ready[0], &signal, 1), 1);
    ::close(ready[0]);
    ::close(ready[1]);
    ASSERT_TRUE(ReplaceFile(TNativePath(target), "two"));
    EXPECT_EQ(FolderNames(dir.Path()), (Names{"c.txt", "c.txt.bak", ".c.txt.pellimar0.tmp"}));

    writer.Kill();
    ASSERT_TRUE(ReplaceFile(TNativePath(target), "three"));
    EXPECT_EQ(ReadFile(target), "three");
    EXPECT_EQ(FolderNames(dir.Path()), (Names{"c.txt", "c.txt.bak"}));
}

}  // namespace
