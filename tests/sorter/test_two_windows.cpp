// Two programs open on one album: saves of one month in both at once, a
// save in one while the other lists the month, a save refused while the
// other holds the month, and the files both write (comments, settings,
// base.alb) read back whole at every moment.

#include "ChildProcess.h"
#include "Invariant.h"
#include "MoisListe.h"
#include "TempDir.h"

#include "album/Album.h"
#include "platform/Registry.h"
#include "search/BaseAlb.h"
#include "sorter/Disque.h"
#include "sorter/Enregistrement.h"
#include "sorter/Noms.h"
#include "sorter/Restes.h"
#include "sorter/Trieur.h"
#include "sorter/Verrou.h"

#include <gtest/gtest.h>

#include <QDir>
#include <algorithm>
#include <chrono>
#include <functional>
#include <thread>
#include <unistd.h>

namespace {

// At 400, a save renames enough files for two processes to overlap; photo numbers that are
// multiples of 3 get no comment, which leaves 267 photos with one and 133 without.
constexpr int Photos = 400;

// GoogleTest builds a new fixture for each test, so every test starts from its own temporary
// folder with the photos in numbered order.
class TwoWindows : public ::testing::Test {
protected:
    std::string Month() const { return Dir / "2004/03"; }
    // The same folder as Month(), in the spelling the sorter takes. The trailing separator
    // matters, because file names are appended to it directly.
    AnsiString RepMois() const { return Utf8ToAnsi(Dir.Path()) + "\\2004\\03\\"; }

    void SetUp() override
    {
        QDir().mkpath(QString::fromStdString(Month()));
        for (int i = 1; i <= Photos; ++i) {
            const std::string id = std::to_string(i);
            WriteFile(Month() + "/" + Numero(i) + ".jpg", PhotoBytes(id));
            Expected.Photos.push_back(id);
            // Photos without a comment lie between photos that have one, so a comment left behind
            // by a renumbering shows up beside the wrong photo, for example 2's beside 3.
            if (i % 3 != 0) {
                WriteFile(Month() + "/" + Numero(i) + ".txt", CommentBytes(id));
                Expected.CommentOf[id] = id;
            }
        }
    }

    // The month as a window lists it: recovered under the lock, then read.
    TTrieur Listed() const { return MoisListe(Utf8ToAnsi(Dir.Path())); }
    // The result is dropped on purpose of the callers: they judge a save by what is on disk. Run
    // in a child, it changes only the child's copy of the list.
    static void Save(TTrieur& t)
    {
        TDisque disque;
        EnregistreMois(disque, t);
    }
    // A second program: a child that starts `work` at `start`.
    std::unique_ptr<ChildProcess> Window(std::chrono::steady_clock::time_point start,
                                         const std::function<void()>& work) const
    {
        // Both children sleep until the same absolute time, so the time spent creating the first
        // does not give it a head start. `start` and `work` are captured by value and do not
        // depend on the caller's arguments.
        return std::make_unique<ChildProcess>([start, work] {
            std::this_thread::sleep_until(start);
            work();
        });
    }

    std::string Faults() const
    {
        // An empty string means no fault, so a failed EXPECT_EQ against "" prints every fault, one
        // to a line.
        std::string out;
        for (const std::string& f : CheckInvariant({Month()}, Expected))
            out += "\n  " + f;
        return out;
    }

    TempDir Dir;
    // Keyed by the id inside each file and not by its name, so it stays valid however often the
    // saves renumber the month.
    TExpected Expected;
};

TEST_F(TwoWindows, SavesOfOneMonthAtOnceDetachNothing)
{
    // The second save starts 0, 5, then 10 ms after the first, to meet it at different steps. Each
    // round begins with the order the previous one left.
    for (int round = 0; round < 3; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        const TTrieur listed = Listed();
        TTrieur mirror;
        mirror.RepMois = RepMois();
        for (int i = listed.Nombre(); i >= 1; --i)
            mirror.Ajoute(RepMois(), listed.Photo(i).Fichier);
        TTrieur rotated;
        rotated.RepMois = RepMois();
        // Runs one past the end, where the index wraps to 1: with 400 photos the order is 2, 3,
        // ... 400, 1.
        for (int i = 2; i <= listed.Nombre() + 1; ++i)
            rotated.Ajoute(RepMois(), listed.Photo(i > listed.Nombre() ? 1 : i).Fichier);
        const auto start = std::chrono::steady_clock::now() + std::chrono::milliseconds(30);
        auto first = Window(start, [&] { Save(mirror); });
        auto second = Window(start + std::chrono::milliseconds(round * 5), [&] { Save(rotated); });
        EXPECT_EQ(first->Wait(std::chrono::seconds(30)), 0);
        EXPECT_EQ(second->Wait(std::chrono::seconds(30)), 0);
        // Called for its recovery alone; the check by content comes after it, as it would when a
        // user next opens the month.
        Listed();
        EXPECT_EQ(Faults(), "");
        // Which order wins depends on the race, so only the count is checked: ids are separated by
        // single spaces, and 399 spaces mean 400 photos.
        const std::string order = NumberedOrder(Month());
        EXPECT_EQ(std::count(order.begin(), order.end(), ' ') + 1, Photos);
    }
}

TEST_F(TwoWindows, ASaveWhileTheOtherListsTheMonthDetachesNothing)
{
    TTrieur reversed;
    reversed.RepMois = RepMois();
    for (int i = Photos; i >= 1; --i)
        reversed.Ajoute(RepMois(), Numero(i) + ".jpg");
    const auto start = std::chrono::steady_clock::now() + std::chrono::milliseconds(30);
    auto saving = Window(start, [&] { Save(reversed); });
    // The child reports through its exit status, since a failed expectation inside it would not
    // reach the parent's test result.
    auto listing = Window(start, [&] {
        // Listings as fast as a user could not change months; each one may
        // meet the other's save at any step.
        for (int i = 0; i < 40; ++i)
            if (Listed().Nombre() != Photos)
                ::_exit(4);
    });
    EXPECT_EQ(saving->Wait(std::chrono::seconds(30)), 0);
    EXPECT_EQ(listing->Wait(std::chrono::seconds(30)), 0) << "a listing saw the month with photos missing";
    Listed();
    EXPECT_EQ(Faults(), "");
    // Photo 400 heads the reversed list, so finding it under 001.jpg shows that the save really
    // went through and was not refused.
    EXPECT_EQ(ReadFile(Month() + "/001.jpg"), PhotoBytes(std::to_string(Photos)));
}

TEST_F(TwoWindows, ASaveWaitsForTheOtherWindowThenIsRefused)
{
    // The pipe makes the parent wait until the child has tried for the lock; without it the save
    // below could run first and succeed.
    int held[2];
    ASSERT_EQ(::pipe(held), 0);
    ChildProcess other([&] {
        const TVerrouMois verrou(RepMois(), std::chrono::milliseconds(0));
        char taken = verrou.Pris() ? 'y' : 'n';
        (void)!::write(held[1], &taken, 1);
        // The lock lives until the end of this function, so the sleep holds it for 5 s, far beyond
        // the 100 ms the save is given.
        std::this_thread::sleep_for(std::chrono::seconds(5));
    });
    char taken = 0;
    ASSERT_EQ(::read(held[0], &taken, 1), 1);
    ::close(held[0]);
    ::close(held[1]);
    ASSERT_EQ(taken, 'y');
    TTrieur reversed;
    reversed.RepMois = RepMois();
    for (int i = Photos; i >= 1; --i)
        reversed.Ajoute(RepMois(), Numero(i) + ".jpg");
    TDisque disque;
    EXPECT_EQ(EnregistreMois(disque, reversed, std::chrono::milliseconds(100)).Etat, TResultatEnregistrement::Occupe);
    // A refused save must leave both sides alone: photo 1 is still 001.jpg on disk, and the list
    // keeps the user's order so that it can be saved again below.
    EXPECT_EQ(ReadFile(Month() + "/001.jpg"), PhotoBytes("1"));
    EXPECT_EQ(reversed.Photo(1).Fichier, Numero(Photos) + ".jpg");
    other.Kill();  // a kill releases the month
    TDisque again;
    EXPECT_EQ(EnregistreMois(again, reversed, std::chrono::milliseconds(100)).Etat,
              TResultatEnregistrement::Enregistre);
    EXPECT_EQ(Faults(), "");
}

// Two writers replacing one file again and again, each with its own
// version, while it is read: every read is one version whole.
void WritersLeaveItWhole(const std::string& path, const std::function<void(int)>& write,
                         const std::vector<std::string>& versions)
{
    // Puts a known version in place before the first read, which could otherwise find no file or
    // the content from SetUp.
    write(0);
    std::vector<std::unique_ptr<ChildProcess>> writers;
    for (int w = 0; w < 2; ++w)
        writers.push_back(std::make_unique<ChildProcess>([&, w] {
            for (int i = 0; i < 150; ++i)
                write(w);
        }));
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(300);
    // Reads compete with both writers for 300 ms. An empty, cut or mixed file equals neither
    // version and fails at once.
    while (std::chrono::steady_clock::now() < end) {
        const std::string read = ReadFile(path);
        ASSERT_TRUE(read == versions[0] || read == versions[1]) << path << " read as \"" << read << "\"";
    }
    for (auto& writer : writers)
        EXPECT_EQ(writer->Wait(std::chrono::seconds(30)), 0);
    const std::string last = ReadFile(path);
    EXPECT_TRUE(last == versions[0] || last == versions[1]);
}

TEST_F(TwoWindows, CommentsSettingsAndTheDatabaseStayWhole)
{
    // Lengths and letters both differ, so a partial overwrite is visible: 3000 a's written over
    // 5000 b's would leave 2000 b's at the end.
    const std::vector<std::string> comments = {std::string(3000, 'a'), std::string(5000, 'b')};
    const AnsiString comment = RepMois() + "001.txt";
    WritersLeaveItWhole(
        Month() + "/001.txt", [&](int w) { WriteComment(comment, comments[std::size_t(w)]); }, comments);

    const TempDir config;
    const QByteArray savedConfig = qgetenv("XDG_CONFIG_HOME");
    // Set before the writers are started, because they inherit the environment; the settings then
    // go to the temporary folder and not to the user's own.
    qputenv("XDG_CONFIG_HOME", QByteArray::fromStdString(config.Path()));
    const std::vector<AnsiString> folders = {std::string(200, 'x'), std::string(900, 'y')};
    std::vector<std::string> settings;
    for (const AnsiString& folder : folders) {
        TRegistry registry;
        registry.OpenKey("Software\\VELORIN\\Album", true);
        registry.WriteString("SaveDir", folder);
        // The expected bytes are taken from the file after each single write, so the test does not
        // depend on how the registry lays it out.
        settings.push_back(ReadFile(config / "VELORIN/Album.reg"));
    }
    WritersLeaveItWhole(
        config / "VELORIN/Album.reg",
        [&](int w) {
            TRegistry registry;
            registry.OpenKey("Software\\VELORIN\\Album", true);
            registry.WriteString("SaveDir", folders[std::size_t(w)]);
        },
        settings);
    qputenv("XDG_CONFIG_HOME", savedConfig);

    // Each text must be exactly what SauveBase writes after LitBase has read it, line endings
    // included, since the file is compared with it byte for byte.
    const std::vector<std::string> bases = {
        "1\r\n2004\\03\\001.jpg\r\n1\r\nmer\r\n1\r\n0\r\n",
        "2\r\n2004\\03\\001.jpg\r\n2004\\03\\002.jpg\r\n1\r\nplage\r\n2\r\n0\r\n1\r\n"};
    const AnsiString base = Utf8ToAnsi(Dir / "base.alb");
    WritersLeaveItWhole(
        Dir / "base.alb",
        [&](int w) {
            TListeFichiers fichiers;
            TListeMotsClefs motsClefs;
            LitBase(bases[std::size_t(w)], fichiers, motsClefs);
            SauveBase(base, fichiers, motsClefs);
        },
        bases);
}

}  // namespace
