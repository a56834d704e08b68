// Photos decoded ahead on the preloader's threads: the pixels it hands over,
// what it keeps and drops, how far it looks ahead, how many decode at once,
// and when a step waits for it.

#include "app/Preload.h"

#include "FixtureAlbum.h"
#include "TempDir.h"

#include "imaging/IJpeg.h"
#include "imaging/TaskPool.h"
#include "platform/Exceptions.h"

#include <QImage>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <iterator>
#include <set>
#include <sys/stat.h>
#include <thread>

namespace {

using Names = std::vector<AnsiString>;

// The photo decoded as the view decodes it.
QImage OwnDecode(const AnsiString& fileName)
{
    TIJpeg jpeg;
    jpeg.LoadFromFile(fileName);
    TBitmap pixels;
    pixels.Assign(&jpeg);
    return pixels.Image();
}

QImage PixelsOf(TIJpeg& jpeg)
{
    TBitmap pixels;
    pixels.Assign(&jpeg);
    return pixels.Image();
}

// The ids of this process's threads named as the preload thread names
// itself (threads that it starts take its name too).
std::set<std::string> PreloadThreads()
{
    std::set<std::string> ids;
    for (const auto& task : std::filesystem::directory_iterator("/proc/self/task")) {
        std::string name;
        std::ifstream(task.path() / "comm") >> name;
        if (name == "preload")
            ids.insert(task.path().filename());
    }
    return ids;
}

// Until the preloader has started `count` decodes in all.
void WaitForDecodes(const TPreloader& preload, std::uint64_t count)
{
    for (int waited = 0; preload.Decodes() < count && waited < 10000; ++waited)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    ASSERT_GE(preload.Decodes(), count);
}

// The photos around the shown one, decoded as once it is on screen.
void FollowAndLookAhead(TPreloader& preload, const AnsiString& shown, const Names& ahead, const AnsiString& behind)
{
    preload.Follow(shown, ahead, behind);
    preload.LookAhead();
}

class Preload : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        // Long enough to decode that a step comes while it is under way.
        Large = new std::string(EncodeJpeg(TexturedImage(6000, 4000, 9), 90));
    }
    static void TearDownTestSuite()
    {
        delete Large;
        Large = nullptr;
    }

    void SetUp() override
    {
        FixtureAlbum album(Dir.Path());
        for (const char* name : {"a", "b", "c", "d", "e", "f"})
            album.AddTexturedPhoto(name, 320, 240, unsigned(name[0]));
    }

    AnsiString File(const char* name) const { return Utf8ToAnsi(Dir / (std::string(name) + ".jpg")); }
    void WriteLarge(const char* name) const { WriteFile(Dir / (std::string(name) + ".jpg"), *Large); }

    static std::string* Large;
    TempDir Dir;
    TPreloader Preloader;
};

std::string* Preload::Large = nullptr;

TEST_F(Preload, HandsOverThePixelsOfTheFilesOwnDecode)
{
    const QImage expected = OwnDecode(File("b"));
    FollowAndLookAhead(Preloader, File("a"), {File("b")}, File("c"));
    Preloader.WaitIdle();
    EXPECT_EQ(Preloader.Held(), (Names{File("a"), File("b"), File("c")}));
    EXPECT_EQ(Preloader.Decodes(), 3u);

    TIJpeg shown;
    shown.LoadFromFile(File("b"));
    TIJpeg copy;
    copy.Assign(&shown);  // as the view holds it
    Preloader.Deliver(File("b"), shown);
    EXPECT_TRUE(shown.Decoded());
    std::remove((Dir / "b.jpg").c_str());  // nothing is read from the file again
    EXPECT_EQ(PixelsOf(shown), expected);
    EXPECT_EQ(PixelsOf(copy), expected);
}

TEST_F(Preload, AFileChangedSinceItsPreloadIsDecodedAfresh)
{
    const std::string other = EncodeJpeg(TexturedImage(320, 240, 77), 90);
    const std::string b = Dir / "b.jpg";
    const struct {
        const char* change;
        std::function<void()> apply;
    } cases[] = {
        {"replaced through a rename",
         [&] {
             WriteFile(Dir / "new.jpg", other);
             std::rename((Dir / "new.jpg").c_str(), b.c_str());
         }},
        {"rewritten in place", [&] { WriteFile(b, other); }},
        {"rewritten, its modification time set back",
         [&] {
             struct stat before;
             ::stat(b.c_str(), &before);
             WriteFile(b, other);
             const timespec times[2] = {before.st_atim, before.st_mtim};
             ::utimensat(AT_FDCWD, b.c_str(), times, 0);
         }},
    };
    for (const auto& c : cases) {
        FixtureAlbum(Dir.Path()).AddTexturedPhoto("b", 320, 240, 'b');
        FollowAndLookAhead(Preloader, {}, {File("b")}, {});
        Preloader.WaitIdle();
        ASSERT_EQ(Preloader.Held(), Names{File("b")}) << c.change;
        c.apply();
        TIJpeg shown;
        shown.LoadFromFile(File("b"));
        Preloader.Deliver(File("b"), shown);
        EXPECT_FALSE(shown.Decoded()) << c.change;
        EXPECT_EQ(PixelsOf(shown), OwnDecode(File("b"))) << c.change;
        EXPECT_TRUE(Preloader.Held().empty()) << c.change;
        Preloader.Follow({}, {}, {});
    }
}

TEST_F(Preload, APreloadThatFailsKeepsNothingAndTheDecodeReportsAsBefore)
{
    WriteFile(Dir / "text.jpg", "ceci n'est pas une photo");
    // A frame header that claims 65500 x 65500: beyond the codec's bound.
    std::string huge = EncodeJpeg(16, 16, 0xFF0000);
    const std::size_t frame = huge.find("\xFF\xC0");
    for (std::size_t at : {frame + 5, frame + 7})
        huge.replace(at, 2, "\xFF\xDC");
    WriteFile(Dir / "huge.jpg", huge);
    for (const char* name : {"text", "huge", "missing"}) {
        FollowAndLookAhead(Preloader, {}, {File(name)}, {});
        Preloader.WaitIdle();
        EXPECT_TRUE(Preloader.Held().empty()) << name;
        TIJpeg shown;
        shown.LoadFromFile(File(name));
        Preloader.Deliver(File(name), shown);
        EXPECT_FALSE(shown.Decoded()) << name;
        try {
            shown.Decode();
            ADD_FAILURE() << name << " decoded";
        } catch (const EReadError& e) {
            EXPECT_EQ(e.Message, "Error reading JPEG from file \"" + File(name) + "\"") << name;
        }
    }
    // Nor does a pipe in a photo's place hold the preloader up.
    ::mkfifo((Dir / "fifo.jpg").c_str(), 0644);
    FollowAndLookAhead(Preloader, {}, {File("fifo")}, {});
    Preloader.WaitIdle();
    EXPECT_TRUE(Preloader.Held().empty());
}

TEST_F(Preload, KeepsTheShownPhotoAndItsNeighboursOnly)
{
    FollowAndLookAhead(Preloader, {}, {File("a")}, File("b"));
    Preloader.WaitIdle();
    FollowAndLookAhead(Preloader, File("a"), {File("c")}, {});
    const Names now = Preloader.Held();  // c may be decoded already
    EXPECT_EQ(now.front(), File("a"));
    EXPECT_EQ(std::count(now.begin(), now.end(), File("b")), 0);
    Preloader.WaitIdle();
    EXPECT_EQ(Preloader.Held(), (Names{File("a"), File("c")}));
    EXPECT_EQ(Preloader.Decodes(), 3u);

    // Dropped pixels are not handed over.
    Preloader.Follow(File("a"), {}, {});
    TIJpeg dropped;
    dropped.LoadFromFile(File("c"));
    Preloader.Deliver(File("c"), dropped);
    EXPECT_FALSE(dropped.Decoded());
    EXPECT_EQ(Preloader.Held(), Names{File("a")});
}

// The photos around wait until the shown one is on screen: until then they
// are neither decoded nor waited for.
TEST_F(Preload, AShownPhotoWithoutPreloadIsDecodedFirstTheOthersOnceItIsShown)
{
    Preloader.Follow(File("b"), {File("c")}, File("a"));
    TIJpeg shown;
    shown.LoadFromFile(File("b"));
    Preloader.Deliver(File("b"), shown);
    EXPECT_TRUE(shown.Decoded());
    Preloader.WaitIdle();
    EXPECT_EQ(Preloader.Held(), Names{File("b")});
    EXPECT_EQ(Preloader.Decodes(), 1u);

    TIJpeg early;
    early.LoadFromFile(File("a"));
    Preloader.Deliver(File("a"), early);
    EXPECT_FALSE(early.Decoded());

    Preloader.LookAhead();
    Preloader.WaitIdle();
    EXPECT_EQ(Preloader.Held(), (Names{File("b"), File("c")}));  // the one stepped to early is dropped
}

// Two ahead and the one behind after a pause; while the photos of the step
// before still decode, as with the key held, one ahead for each decoder;
// never more than that.
TEST_F(Preload, LooksAheadAsFarAsItHoldsPhotos)
{
    WriteLarge("large");
    for (const int decoders : {1, 2, 3}) {
        TPreloader preload(decoders);
        FollowAndLookAhead(preload, File("a"), {File("b"), File("c"), File("d"), File("e")}, File("f"));
        preload.WaitIdle();
        EXPECT_EQ(preload.Held(), (Names{File("a"), File("b"), File("c"), File("f")})) << decoders;

        FollowAndLookAhead(preload, File("large"), {File("b"), File("c"), File("d")}, File("a"));
        WaitForDecodes(preload, 5);
        FollowAndLookAhead(preload, File("b"), {File("c"), File("d"), File("e")}, File("large"));
        preload.WaitIdle();
        const Names ahead{File("c"), File("d"), File("e")};
        Names expected{File("b")};
        expected.insert(expected.end(), ahead.begin(), ahead.begin() + decoders);
        EXPECT_EQ(preload.Held(), expected) << decoders;
        EXPECT_LE(int(preload.Held().size()), TPreloader::MostHeld);
    }
}

// Photos ahead decode side by side, each handed over as it ends.
TEST(PreloadDecoders, TwoPhotosDecodeAtOnce)
{
    if (TTaskPool::Shared().Size() < 2)
        GTEST_SKIP() << "one core";
    TempDir dir;
    const std::string large = EncodeJpeg(TexturedImage(6000, 4000, 9), 90);
    for (const char* name : {"x", "y"})
        WriteFile(dir / (std::string(name) + ".jpg"), large);
    const AnsiString x = Utf8ToAnsi(dir / "x.jpg"), y = Utf8ToAnsi(dir / "y.jpg");
    TPreloader preload(2);
    FollowAndLookAhead(preload, {}, {x}, y);
    WaitForDecodes(preload, 2);
    EXPECT_TRUE(preload.Held().empty());  // both under way
    preload.WaitIdle();
    EXPECT_EQ(preload.Held(), (Names{x, y}));
    EXPECT_EQ(preload.Decodes(), 2u);
}

TEST_F(Preload, AStepWaitsForTheDecodeOfItsPhotoAndNoOther)
{
    WriteLarge("large");
    WriteLarge("large2");
    for (const int decoders : {1, 2}) {
        TPreloader preload(decoders);
        const Names ahead{File("large"), File("large2"), File("b")};
        FollowAndLookAhead(preload, {}, {ahead.begin(), ahead.begin() + decoders}, File("b"));
        WaitForDecodes(preload, std::uint64_t(decoders));

        // The step to the photo queued behind does not wait: its preload is
        // cancelled and the view decodes it.
        TIJpeg queued;
        queued.LoadFromFile(File("b"));
        preload.Deliver(File("b"), queued);
        EXPECT_FALSE(queued.Decoded()) << decoders;

        // The step to a photo being decoded waits for that decode.
        TIJpeg shown;
        shown.LoadFromFile(File("large"));
        preload.Deliver(File("large"), shown);
        EXPECT_TRUE(shown.Decoded()) << decoders;
        preload.WaitIdle();
        EXPECT_EQ(preload.Decodes(), std::uint64_t(decoders)) << decoders;
    }
}

TEST_F(Preload, ClosingDuringADecodeLeavesNoThreadBehind)
{
    WriteLarge("large");
    const std::set<std::string> before = PreloadThreads();
    auto preload = std::make_unique<TPreloader>();
    // Its own thread, found before it starts any other.
    std::set<std::string> own;
    for (int waited = 0; own.empty() && waited < 10000; ++waited) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
        std::ranges::set_difference(PreloadThreads(), before, std::inserter(own, own.end()));
    }
    ASSERT_EQ(own.size(), 1u);
    FollowAndLookAhead(*preload, {}, {File("large")}, File("a"));
    WaitForDecodes(*preload, 1);
    preload.reset();
    EXPECT_FALSE(std::filesystem::exists("/proc/self/task/" + *own.begin()));
}

}  // namespace
