// A month's save cut off at every change it makes on disk, and killed at
// random moments, on albums of every kind users keep: the plain one,
// comments hard-linked in pairs by a deduplicating tool, an inbox on
// another file system, names that differ only in case, a month of more
// than a thousand photos; each on a Linux disk and on exFAT and NTFS disks
// mounted through FUSE. After each, the month is listed (which recovers
// what the save left) and saved again, and the whole album is checked by
// content: every photo once under a listed name with its own comment, and
// nothing outside the album touched.

#include "ChildProcess.h"
#include "FuseDisk.h"
#include "Invariant.h"
#include "MoisListe.h"
#include "TempDir.h"

#include "album/Album.h"
#include "sorter/Disque.h"
#include "sorter/Enregistrement.h"
#include "sorter/Envoi.h"
#include "sorter/Noms.h"
#include "sorter/Restes.h"
#include "sorter/Trieur.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <random>
#include <thread>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

std::string Join(const std::vector<std::string>& lines)
{
    std::string out;
    for (const std::string& line : lines)
        out += "\n  " + line;
    return out;
}

enum class Disk { Linux, ExFat, Ntfs };

// One album on one disk: the month and the inbox, the list as the user
// arranged it, and what must hold whatever happens.
class Album {
public:
    Album(std::string root, std::string inbox, std::string outside)
        : Root_(std::move(root)), Inbox_(std::move(inbox)), Outside_(std::move(outside))
    {
    }

    std::string Month() const { return Root_ + "/2004/03"; }
    const std::string& Inbox() const { return Inbox_; }
    AnsiString RepMois() const { return Utf8ToAnsi(Root_) + "\\2004\\03\\"; }

    // Empties the month and the inbox; the file outside the album is
    // written once and must stay as it is.
    void Reset()
    {
        for (const std::string& folder : {Month(), Inbox_}) {
            std::error_code ignored;
            for (const auto& entry : fs::directory_iterator(folder, ignored))
                fs::remove_all(entry.path(), ignored);
            fs::create_directories(folder, ignored);
        }
        Expected = {};
        Entries.clear();
        WriteFile(Outside_ + "/notes.txt", CommentBytes("outside"));
    }

    // A photo `name` in `folder` holding photo `id`, with the comment
    // `comment` (an id) beside it under `commentName` unless empty.
    void Photo(const std::string& folder, const std::string& name, const std::string& id,
               const std::string& comment = {}, const std::string& commentName = {})
    {
        WriteFile(folder + "/" + name, PhotoBytes(id));
        Expected.Photos.push_back(id);
        if (comment.empty())
            return;
        WriteFile(folder + "/" + (commentName.empty() ? name.substr(0, name.rfind('.')) + ".txt" : commentName),
                  CommentBytes(comment));
        Expected.CommentOf[id] = comment;
    }
    // A second name for a comment, as a deduplicating tool makes it; a copy
    // where the disk has no links.
    static void SameComment(const std::string& folder, const std::string& from, const std::string& to)
    {
        std::error_code error;
        fs::create_hard_link(folder + "/" + from, folder + "/" + to, error);
        if (error)
            fs::copy_file(folder + "/" + from, folder + "/" + to);
    }
    void Orphan(const std::string& folder, const std::string& name, const std::string& id)
    {
        WriteFile(folder + "/" + name, CommentBytes(id));
        Expected.Orphans.push_back(id);
    }
    void Place(const std::string& folder, const std::string& name, const std::string& id)
    {
        Entries.push_back({folder, name, id});
    }

    TTrieur List() const
    {
        TTrieur t;
        t.RepMois = RepMois();
        for (const TEntry& e : Entries)
            t.Ajoute(Utf8ToAnsi(e.Folder) + "/", Utf8ToAnsi(e.Name));
        return t;
    }
    // The month listed afresh, as the sorter's month step does.
    TTrieur Listed() const { return MoisListe(Utf8ToAnsi(Root_)); }
    // The numbered order the list gives.
    std::string Saved() const
    {
        std::map<std::string, std::string> byName;
        for (std::size_t i = 0; i < Entries.size(); ++i)
            byName[Numero(int(i + 1))] = Entries[i].Id;
        std::string order;
        for (const auto& [name, id] : byName)
            order += (order.empty() ? "" : " ") + id;
        return order;
    }
    std::vector<std::string> Faults() const
    {
        std::vector<std::string> faults = CheckInvariant({Month(), Inbox_}, Expected);
        if (FolderNames(Outside_) != std::set<std::string>{"notes.txt"} ||
            ReadFile(Outside_ + "/notes.txt") != CommentBytes("outside"))
            faults.push_back("the folder outside the album was touched");
        return faults;
    }

    TExpected Expected;

private:
    struct TEntry {
        std::string Folder, Name, Id;
    };
    std::string Root_, Inbox_, Outside_;
    std::vector<TEntry> Entries;
};

// Where an album lies for one test: on the Linux disk or on a FUSE disk
// mounted for it, with its inbox there or on a tmpfs, and a folder outside
// the album.
struct AlbumDisks {
    void Mount(Disk disk, bool inboxElsewhere)
    {
        Root = Dir.Path();
        if (disk != Disk::Linux) {
            if (!FuseDisk::Possible())
                GTEST_SKIP() << "no /dev/fuse on this machine: no exFAT or NTFS disk can be mounted";
            Mounted = std::make_unique<FuseDisk>(disk == Disk::ExFat ? FuseDisk::ExFat : FuseDisk::Ntfs);
            ASSERT_FALSE(Mounted->Path().empty()) << Mounted->Error();
            Root = Mounted->Path();
        }
        Inbox = Root + "/A_Trier";
        if (inboxElsewhere) {
            Shm = "/dev/shm/pellimar-inbox-" + std::to_string(::getpid());
            Inbox = Shm;
        }
    }
    ~AlbumDisks()
    {
        if (!Shm.empty())
            fs::remove_all(Shm);
    }

    TempDir Dir;
    TempDir Outside;
    std::unique_ptr<FuseDisk> Mounted;
    std::string Shm;
    std::string Root, Inbox;
};

struct Row {
    const char* Name;
    void (*Build)(Album&);
    int Photos;  // about how many: bounds the cuts and the waits
};

void Today(Album& a)
{
    a.Photo(a.Month(), "001.jpg", "A", "A");
    a.Photo(a.Month(), "002.jpg", "B");
    a.Photo(a.Month(), "003.jpg", "C", "C");
    a.Photo(a.Month(), "IMG_0001.JPG", "D", "D", "IMG_0001.txt");
    a.Photo(a.Inbox(), "2004 3 9 8 5 7 42.jpg", "X", "X");
    a.Orphan(a.Month(), "005.txt", "orphan");
    a.Place(a.Month(), "003.jpg", "C");
    a.Place(a.Inbox(), "2004 3 9 8 5 7 42.jpg", "X");
    a.Place(a.Month(), "001.jpg", "A");
    a.Place(a.Month(), "IMG_0001.JPG", "D");
    a.Place(a.Month(), "002.jpg", "B");
}

// Pairs of photos whose comments are one file with two names, reversed.
void HardLinkedComments(Album& a)
{
    const char* ids[] = {"A", "B", "C", "D", "E", "F"};
    for (int i = 0; i < 6; i += 2) {
        const std::string pair = std::string(ids[i]) + ids[i + 1];
        a.Photo(a.Month(), Numero(i + 1) + ".jpg", ids[i], pair);
        a.Photo(a.Month(), Numero(i + 2) + ".jpg", ids[i + 1]);
        a.Expected.CommentOf[ids[i + 1]] = pair;
        Album::SameComment(a.Month(), Numero(i + 1) + ".txt", Numero(i + 2) + ".txt");
    }
    for (int i = 6; i >= 1; --i)
        a.Place(a.Month(), Numero(i) + ".jpg", ids[i - 1]);
}

// Photos brought in from an inbox on another file system, one of them
// without a comment, two with one comment file under two names.
void InboxElsewhere(Album& a)
{
    a.Photo(a.Month(), "001.jpg", "A", "A");
    a.Photo(a.Month(), "002.jpg", "B", "B");
    a.Photo(a.Month(), "003.jpg", "C");
    a.Photo(a.Inbox(), "2004 3 9 8 5 7 42.jpg", "X", "XY");
    a.Photo(a.Inbox(), "2004 3 9 8 5 7 43.jpg", "Y");
    a.Expected.CommentOf["Y"] = "XY";
    Album::SameComment(a.Inbox(), "2004 3 9 8 5 7 42.txt", "2004 3 9 8 5 7 43.txt");
    a.Photo(a.Inbox(), "2004 3 9 8 5 7 44.jpg", "Z");
    a.Place(a.Inbox(), "2004 3 9 8 5 7 42.jpg", "X");
    a.Place(a.Month(), "002.jpg", "B");
    a.Place(a.Inbox(), "2004 3 9 8 5 7 43.jpg", "Y");
    a.Place(a.Month(), "003.jpg", "C");
    a.Place(a.Inbox(), "2004 3 9 8 5 7 44.jpg", "Z");
    a.Place(a.Month(), "001.jpg", "A");
}

bool IgnoresCase(const std::string& folder)
{
    WriteFile(folder + "/case", "");
    const bool ignores = PathExists(folder + "/CASE");
    fs::remove(folder + "/case");
    return ignores;
}

// A.jpg with A.txt beside a.jpg with a.txt, made in the order A.jpg, a.txt,
// a.jpg, A.txt. Where the disk ignores case, a photo and its comment
// spelled in different cases instead.
void CaseNames(Album& a)
{
    a.Photo(a.Month(), "001.jpg", "one", "one");
    if (IgnoresCase(a.Month())) {
        a.Photo(a.Month(), "A.JPG", "A", "A", "a.txt");
        a.Photo(a.Month(), "b.jpg", "b", "b", "B.TXT");
        a.Place(a.Month(), "b.jpg", "b");
        a.Place(a.Month(), "A.JPG", "A");
    } else {
        WriteFile(a.Month() + "/A.jpg", PhotoBytes("A"));
        WriteFile(a.Month() + "/a.txt", CommentBytes("a"));
        WriteFile(a.Month() + "/a.jpg", PhotoBytes("a"));
        WriteFile(a.Month() + "/A.txt", CommentBytes("A"));
        a.Expected.Photos.insert(a.Expected.Photos.end(), {"A", "a"});
        a.Expected.CommentOf["A"] = "A";
        a.Expected.CommentOf["a"] = "a";
        a.Place(a.Month(), "a.jpg", "a");
        a.Place(a.Month(), "A.jpg", "A");
    }
    a.Place(a.Month(), "001.jpg", "one");
}

// 1001 tiny photos, every other one with a comment, reversed.
void Thousand(Album& a)
{
    constexpr int Count = 1001;
    for (int i = 1; i <= Count; ++i)
        a.Photo(a.Month(), Numero(i) + ".jpg", std::to_string(i), i % 2 ? std::to_string(i) : std::string());
    for (int i = Count; i >= 1; --i)
        a.Place(a.Month(), Numero(i) + ".jpg", std::to_string(i));
}

const Row Rows[] = {
    {"Today", Today, 5},
    {"HardLinkedComments", HardLinkedComments, 6},
    {"InboxElsewhere", InboxElsewhere, 6},
    {"CaseNames", CaseNames, 3},
    {"Thousand", Thousand, 1001},
};

class SaveKilled : public ::testing::TestWithParam<std::tuple<int, Disk>> {
protected:
    const Row& TheRow() const { return Rows[std::get<0>(GetParam())]; }
    bool Large() const { return TheRow().Photos > 100; }

    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(Disks.Mount(std::get<1>(GetParam()), TheRow().Build == InboxElsewhere));
        if (IsSkipped())
            return;
        TheAlbum = std::make_unique<Album>(Disks.Root, Disks.Inbox, Disks.Outside.Path());
    }
    void TearDown() override { TheAlbum.reset(); }

    // The state after the save stopped, however it stopped: the listing
    // recovers it, and a second save of the month as listed keeps it.
    void Check(const std::string& before, const std::string& moment)
    {
        SCOPED_TRACE(moment);
        Album& a = *TheAlbum;
        TTrieur again = a.Listed();
        EXPECT_EQ(Join(a.Faults()), "");
        const std::string order = NumberedOrder(a.Month());
        EXPECT_TRUE(order == before || order == a.Saved()) << "order after recovery: " << order;
        TDisque disque;
        EXPECT_EQ(EnregistreMois(disque, again).Etat, TResultatEnregistrement::Enregistre);
        EXPECT_EQ(Join(a.Faults()), "");
    }

    // Builds the row afresh; the numbered order before the save.
    std::string Build()
    {
        TheAlbum->Reset();
        TheRow().Build(*TheAlbum);
        return NumberedOrder(TheAlbum->Month());
    }

    AlbumDisks Disks;
    std::unique_ptr<Album> TheAlbum;
};

constexpr int Cut = 3;

// Work on the disk in a child: whole (its time), cut after change k (its
// exit status, Cut when cut), or killed at a moment.
using TWork = std::function<void(TDisque&)>;

std::chrono::steady_clock::duration RunWhole(const TWork& work)
{
    const auto start = std::chrono::steady_clock::now();
    ChildProcess whole([&] {
        TDisque disque;
        work(disque);
    });
    EXPECT_EQ(whole.Wait(std::chrono::seconds(60)), 0);
    return std::chrono::steady_clock::now() - start;
}

std::optional<int> RunCut(int k, const TWork& work)
{
    ChildProcess child([&] {
        int changes = 0;
        TDisque disque([&] {
            if (++changes == k)
                ::_exit(Cut);
        });
        work(disque);
    });
    return child.Wait(std::chrono::seconds(60));
}

void RunKilled(long microseconds, const TWork& work)
{
    ChildProcess child([&] {
        TDisque disque;
        work(disque);
        ::pause();  // killed, if not before
    });
    std::this_thread::sleep_for(std::chrono::microseconds(microseconds));
}

// Moments within a run of `duration`, the same in every run of the tests.
std::vector<long> Moments(std::chrono::steady_clock::duration duration, int count)
{
    std::mt19937 random(20040309);
    const auto span = std::chrono::duration_cast<std::chrono::microseconds>(duration).count();
    std::uniform_int_distribution<long> moment(0, std::max<long>(span, 1));
    std::vector<long> moments;
    for (int i = 0; i < count; ++i)
        moments.push_back(moment(random));
    return moments;
}

// Cut after change k of the save (a rename, a copy named, a delete); every
// k in turn until the save ends by itself, or a spread of them for a large
// month. Then real kills at random moments of the save.
TEST_P(SaveKilled, NothingIsLostOrMismatched)
{
    Album& a = *TheAlbum;
    Build();
    const TWork save = [&](TDisque& disque) {
        TTrieur t = a.List();
        EnregistreMois(disque, t);
    };
    const auto duration = RunWhole(save);
    EXPECT_EQ(NumberedOrder(a.Month()), a.Saved());
    EXPECT_EQ(Join(a.Faults()), "");

    // Every change of a thousand photos through FUSE would take minutes: a
    // few in each pass there.
    const bool fuse = std::get<1>(GetParam()) != Disk::Linux;
    const std::vector<int> spread =
        fuse ? std::vector<int>{2, 1500, 2500} : std::vector<int>{1, 2, 3, 700, 1500, 2001, 2003, 2500, 3300};
    for (int n = 0;; ++n) {
        const int k = Large() ? spread[std::size_t(n)] : n + 1;
        const std::string was = Build();
        const std::optional<int> code = RunCut(k, save);
        ASSERT_TRUE(code.has_value());
        Check(was, "cut after change " + std::to_string(k));
        if (*code != Cut || (Large() && std::size_t(n + 1) == spread.size()))
            break;
        ASSERT_LT(n, 400) << "the save never ended";
    }

    for (const long at : Moments(duration, Large() ? (fuse ? 1 : 3) : 8)) {
        const std::string was = Build();
        RunKilled(at, save);
        Check(was, "killed after " + std::to_string(at) + " us");
    }
}

std::string Name(const ::testing::TestParamInfo<std::tuple<int, Disk>>& info)
{
    const char* disks[] = {"Linux", "ExFat", "Ntfs"};
    return std::string(Rows[std::get<0>(info.param)].Name) + "On" + disks[int(std::get<1>(info.param))];
}

INSTANTIATE_TEST_SUITE_P(Albums, SaveKilled,
                         ::testing::Combine(::testing::Range(0, int(std::size(Rows))),
                                            ::testing::Values(Disk::Linux, Disk::ExFat, Disk::Ntfs)),
                         Name);

// Photo 2 of 3 sent back to the inbox, its comment one file with photo 3's
// (a copy where the disk has no links), on every disk, the inbox there or
// on a tmpfs: cut after every change, and killed at random moments. After
// each, the month is listed, which recovers what the send left: the photo
// is in the month or in the inbox, with its comment beside it, and photo 3
// keeps its own.
class SendKilled : public ::testing::TestWithParam<std::tuple<Disk, bool>> {
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(Disks.Mount(std::get<0>(GetParam()), std::get<1>(GetParam())));
        if (IsSkipped())
            return;
        TheAlbum = std::make_unique<Album>(Disks.Root, Disks.Inbox, Disks.Outside.Path());
    }
    void TearDown() override { TheAlbum.reset(); }

    void Build()
    {
        Album& a = *TheAlbum;
        a.Reset();
        a.Photo(a.Month(), "001.jpg", "A", "A");
        a.Photo(a.Month(), "002.jpg", "B", "BC");
        a.Photo(a.Month(), "003.jpg", "C");
        a.Expected.CommentOf["C"] = "BC";
        Album::SameComment(a.Month(), "002.txt", "003.txt");
    }
    void Check(const std::string& moment)
    {
        SCOPED_TRACE(moment);
        Album& a = *TheAlbum;
        a.Listed();
        EXPECT_EQ(Join(a.Faults()), "");
        const bool inMonth = PathExists(a.Month() + "/002.jpg");
        EXPECT_NE(inMonth, PathExists(a.Inbox() + "/" + Stamp + ".jpg"));
    }

    static constexpr const char* Stamp = "2004 3 9 8 5 7 42";
    AlbumDisks Disks;
    std::unique_ptr<Album> TheAlbum;
};

TEST_P(SendKilled, ThePhotoAndItsCommentStayTogether)
{
    Album& a = *TheAlbum;
    const TWork send = [&](TDisque& disque) {
        EnvoieALaBoite(disque, TApercu(a.RepMois(), "002.jpg"), Utf8ToAnsi(a.Inbox()) + "/",
                       [] { return AnsiString(Stamp); });
    };
    Build();
    const auto duration = RunWhole(send);
    EXPECT_EQ(FolderNames(a.Inbox()),
              (std::set<std::string>{std::string(Stamp) + ".jpg", std::string(Stamp) + ".txt"}));
    EXPECT_EQ(Join(a.Faults()), "");
    for (int k = 1;; ++k) {
        Build();
        const std::optional<int> code = RunCut(k, send);
        ASSERT_TRUE(code.has_value());
        Check("cut after change " + std::to_string(k));
        if (*code != Cut)
            break;
        ASSERT_LT(k, 20) << "the send never ended";
    }
    for (const long at : Moments(duration, 6)) {
        Build();
        RunKilled(at, send);
        Check("killed after " + std::to_string(at) + " us");
    }
}

std::string SendName(const ::testing::TestParamInfo<std::tuple<Disk, bool>>& info)
{
    const char* disks[] = {"Linux", "ExFat", "Ntfs"};
    return std::string("On") + disks[int(std::get<0>(info.param))] +
           (std::get<1>(info.param) ? "InboxElsewhere" : "InboxBeside");
}

INSTANTIATE_TEST_SUITE_P(ToTheInbox, SendKilled,
                         ::testing::Combine(::testing::Values(Disk::Linux, Disk::ExFat, Disk::Ntfs), ::testing::Bool()),
                         SendName);

// exFAT does not change a folder's times when a file in it is renamed: the
// month after photo 2 of 3 went to the inbox is read afresh by every step
// of the save and by the listing after it, and the gap is closed.
TEST(SaveOnExFat, AfterARemoveTheRestClosesUp)
{
    if (!FuseDisk::Possible())
        GTEST_SKIP() << "no /dev/fuse on this machine: no exFAT disk can be mounted";
    const FuseDisk disk(FuseDisk::ExFat);
    ASSERT_FALSE(disk.Path().empty()) << disk.Error();
    const TempDir outside;
    Album a(disk.Path(), disk.Path() + "/A_Trier", outside.Path());
    a.Reset();
    a.Photo(a.Month(), "001.jpg", "A", "A");
    a.Photo(a.Month(), "002.jpg", "B", "B");
    a.Photo(a.Month(), "003.jpg", "C", "C");
    // The save comes more than a tick of the folder's clock later.
    ASSERT_TRUE(DateLongAgo(a.Month()));
    TTrieur listed = a.Listed();
    ASSERT_EQ(listed.Nombre(), 3);
    TDisque remove;
    ASSERT_TRUE(remove.Deplace(a.RepMois() + "002.jpg", Utf8ToAnsi(a.Inbox()) + "/s.jpg"));
    ASSERT_TRUE(remove.Deplace(a.RepMois() + "002.txt", Utf8ToAnsi(a.Inbox()) + "/s.txt"));
    listed.Retire(2, 2);
    TDisque disque;
    EXPECT_EQ(EnregistreMois(disque, listed).Etat, TResultatEnregistrement::Enregistre);
    EXPECT_EQ(FolderNames(a.Month()), (std::set<std::string>{"001.jpg", "001.txt", "002.jpg", "002.txt"}));
    EXPECT_EQ(NumberedOrder(a.Month()), "A C");
    const TTrieur shown = a.Listed();
    ASSERT_EQ(shown.Nombre(), 2);
    EXPECT_EQ(shown.Photo(2).Fichier, "002.jpg");
    EXPECT_EQ(Join(a.Faults()), "");
}

}  // namespace
