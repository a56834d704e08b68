// Saving a month on fixture folders: the renumbering in list order, photos
// brought in from the inbox and from elsewhere, and what is left when a
// save is cut off at any change, meets a read-only folder, a taken name, a
// comment without its photo or leftovers of an earlier save. Each fault
// case checks the invariant over the whole of the folders.

#include "ChildProcess.h"
#include "Invariant.h"
#include "TempDir.h"

#include "platform/Album.h"
#include "platform/Files.h"
#include "sorter/Deplacements.h"
#include "sorter/Disque.h"
#include "sorter/Enregistrement.h"
#include "sorter/Restes.h"
#include "sorter/Trieur.h"

#include <gtest/gtest.h>

#include <QDir>
#include <chrono>
#include <filesystem>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>

namespace {

std::string Join(const std::vector<std::string>& lines)
{
    std::string out;
    for (const std::string& line : lines)
        out += "\n  " + line;
    return out;
}

class Save : public ::testing::Test {
protected:
    std::string Month() const { return Dir / "2004/03"; }
    std::string Inbox() const { return Dir / "A_Trier"; }
    std::string Outside() const { return Elsewhere.Path(); }
    AnsiString RepMois() const { return Utf8ToAnsi(Dir.Path()) + "\\2004\\03\\"; }
    AnsiString Boite() const { return Utf8ToAnsi(Dir.Path()) + "\\A_Trier\\"; }
    static AnsiString Rep(const std::string& folder) { return Utf8ToAnsi(folder) + "/"; }

    // A photo file `name` in `folder` holding photo `id`, with its comment
    // when asked (beside it, or under the name given).
    void Photo(const std::string& folder, const std::string& name, const std::string& id, bool comment = true,
               std::string commentName = {})
    {
        WriteFile(folder + "/" + name, PhotoBytes(id));
        if (commentName.empty())
            commentName = Stem(name) + ".txt";
        if (comment)
            WriteFile(folder + "/" + commentName, CommentBytes(id));
        Expected.Photos.push_back(id);
        if (comment)
            Expected.WithComment.insert(id);
    }
    void Orphan(const std::string& folder, const std::string& name, const std::string& id)
    {
        WriteFile(folder + "/" + name, CommentBytes(id));
        Expected.Orphans.push_back(id);
    }
    static std::string Stem(const std::string& name) { return name.substr(0, name.rfind('.')); }

    // The list as the sorter holds it: entries in the month or elsewhere.
    TTrieur List(const std::vector<std::pair<std::string, std::string>>& entries) const
    {
        TTrieur t;
        t.RepMois = RepMois();
        for (const auto& [folder, name] : entries)
            t.Ajoute(folder == Month() ? RepMois() : Rep(folder), name);
        return t;
    }
    // The month listed afresh, as the month step does.
    TTrieur Listed() const
    {
        TDisque disque;
        RecupereRestes(disque, RepMois(), {Boite()});
        TTrieur t;
        t.RepMois = RepMois();
        for (const AnsiString& name : ListPhotos(Utf8ToAnsi(Dir.Path()), "2004", "03"))
            t.Ajoute(RepMois(), name + ".jpg");
        return t;
    }
    bool Run(TTrieur& t) const
    {
        TDisque disque;
        return EnregistreMois(disque, t, {Boite()});
    }
    bool Move(const AnsiString& from, const AnsiString& to) const
    {
        TDisque disque;
        return DeplacePhoto(disque, from + ".jpg", from + ".txt", to + ".jpg", to + ".txt");
    }

    std::vector<std::string> Faults() const { return CheckInvariant({Month(), Inbox(), Outside()}, Expected); }

    void SetUp() override
    {
        QDir().mkpath(QString::fromStdString(Month()));
        QDir().mkpath(QString::fromStdString(Inbox()));
    }

    TempDir Dir;
    TempDir Elsewhere;
    TExpected Expected;
};

TEST_F(Save, RenumbersInListOrderWithTheComments)
{
    Photo(Month(), "001.jpg", "A");
    Photo(Month(), "002.jpg", "B");
    Photo(Month(), "003.jpg", "C");
    TTrieur t = List({{Month(), "003.jpg"}, {Month(), "001.jpg"}, {Month(), "002.jpg"}});
    EXPECT_TRUE(Run(t));
    EXPECT_EQ(NumberedOrder(Month()), "C A B");
    EXPECT_EQ(Join(Faults()), "");
    for (int i = 1; i <= 3; ++i) {
        EXPECT_EQ(t.Photo(i).Repertoire, RepMois());
        EXPECT_EQ(t.Photo(i).Fichier, "00" + std::to_string(i) + ".jpg");
        EXPECT_EQ(t.Photo(i).FichierInfo, "00" + std::to_string(i) + ".txt");
    }
}

TEST_F(Save, AfterARemoveTheRestClosesUp)
{
    Photo(Month(), "001.jpg", "A");
    Photo(Month(), "002.jpg", "B");
    Photo(Month(), "003.jpg", "C");
    const AnsiString stamp = "2004 3 9 8 5 7 42";
    ASSERT_TRUE(Move(RepMois() + "002", Boite() + stamp));
    EXPECT_EQ(ReadFile(Inbox() + "/" + stamp + ".txt"), CommentBytes("B"));
    TTrieur t = List({{Month(), "001.jpg"}, {Month(), "003.jpg"}});
    Run(t);
    EXPECT_EQ(NumberedOrder(Month()), "A C");
    EXPECT_EQ(ReadFile(Month() + "/002.txt"), CommentBytes("C"));
    EXPECT_EQ(Join(Faults()), "");
}

TEST_F(Save, PhotosFromTheInboxAndElsewhereAreMovedIn)
{
    Photo(Month(), "001.jpg", "A");
    Photo(Month(), "002.jpg", "B", false);
    Photo(Month(), "IMG_0001.JPG", "D");
    Photo(Inbox(), "2004 3 9 8 5 7 42.jpg", "X");
    Photo(Outside(), "vacances d'\xC3\xA9t\xC3\xA9.jpg", "Y", false);
    TTrieur t = List({{Month(), "001.jpg"},
                      {Inbox(), "2004 3 9 8 5 7 42.jpg"},
                      {Month(), "002.jpg"},
                      {Month(), "IMG_0001.JPG"},
                      {Outside(), Utf8ToAnsi("vacances d'\xC3\xA9t\xC3\xA9.jpg")}});
    Run(t);
    EXPECT_EQ(NumberedOrder(Month()), "A X B D Y");
    EXPECT_EQ(ReadFile(Month() + "/004.txt"), CommentBytes("D"));
    EXPECT_FALSE(PathExists(Month() + "/003.txt"));  // B had none and gets none
    EXPECT_FALSE(PathExists(Month() + "/005.txt"));
    EXPECT_TRUE(QDir(QString::fromStdString(Inbox())).isEmpty());
    EXPECT_TRUE(QDir(QString::fromStdString(Outside())).isEmpty());  // moved, not copied
    EXPECT_EQ(Join(Faults()), "");
}

TEST_F(Save, AnUnchangedMonthEndsUnderItsOwnNames)
{
    Photo(Month(), "001.jpg", "A");
    Photo(Month(), "002.jpg", "B", false);
    Photo(Month(), "003.jpg", "C");
    TTrieur t = Listed();
    Run(t);
    EXPECT_EQ(NumberedOrder(Month()), "A B C");
    EXPECT_FALSE(PathExists(Month() + "/002.txt"));
    EXPECT_EQ(Join(Faults()), "");
}

TEST_F(Save, TheThousandthEntryIsNamed1000)
{
    TTrieur t;
    t.RepMois = RepMois();
    for (int i = 1; i <= 1000; ++i) {
        const std::string name = std::to_string(10000 + i).append(".jpg");
        Photo(Month(), name, std::to_string(i), i % 2 == 0);
        t.Ajoute(RepMois(), name);
    }
    Run(t);
    EXPECT_EQ(ReadFile(Month() + "/1000.jpg"), PhotoBytes("1000"));
    EXPECT_EQ(ReadFile(Month() + "/1000.txt"), CommentBytes("1000"));
    EXPECT_EQ(ReadFile(Month() + "/999.jpg"), PhotoBytes("999"));
    EXPECT_EQ(ReadFile(Month() + "/001.jpg"), PhotoBytes("1"));
    const std::vector<AnsiString> listed = ListPhotos(Utf8ToAnsi(Dir.Path()), "2004", "03");
    ASSERT_EQ(listed.size(), 1000u);
    EXPECT_EQ(listed[99], "100");
    EXPECT_EQ(listed[100], "101");
    EXPECT_EQ(listed[999], "1000");  // by number, after 999
    EXPECT_EQ(Join(Faults()), "");
}

TEST_F(Save, AnEmptyListOrNoMonthDoesNothing)
{
    Photo(Month(), "002.jpg", "A");
    TTrieur empty = List({});
    EXPECT_FALSE(Run(empty));
    TTrieur noMonth = List({{Month(), "002.jpg"}});
    noMonth.RepMois.clear();
    EXPECT_FALSE(Run(noMonth));
    EXPECT_EQ(ReadFile(Month() + "/002.jpg"), PhotoBytes("A"));
}

// --- Faults --------------------------------------------------------------

TEST_F(Save, ACommentWithoutItsPhotoTakesNoPhotosNumber)
{
    Photo(Month(), "001.jpg", "A");
    Orphan(Month(), "002.txt", "orphan");
    Photo(Month(), "003.jpg", "C");
    TTrieur t = Listed();
    Run(t);
    EXPECT_EQ(NumberedOrder(Month()), "A C");
    EXPECT_EQ(ReadFile(Month() + "/002.txt"), CommentBytes("C"));
    EXPECT_EQ(ReadFile(Month() + "/002 (sans photo).txt"), CommentBytes("orphan"));
    EXPECT_EQ(Join(Faults()), "");
}

TEST_F(Save, ATakenTemporaryNameIsNeverTakenForAPhotoOfTheList)
{
    Photo(Month(), "001.jpg", "A");
    Photo(Month(), "002.jpg", "B");
    Photo(Month(), "003.jpg", "C");
    Photo(Month(), "002.jpg~", "Z", true, "002.txt~");
    TTrieur t = List({{Month(), "003.jpg"}, {Month(), "001.jpg"}, {Month(), "002.jpg"}});
    Run(t);
    EXPECT_EQ(NumberedOrder(Month()), "C A B Z");
    EXPECT_EQ(Join(Faults()), "");
}

TEST_F(Save, AFinalNameTakenByAPhotoOutsideTheListGivesAFreeNumber)
{
    // The remove's move failed (no inbox): B stays in the month but leaves
    // the list.
    Photo(Month(), "001.jpg", "A");
    Photo(Month(), "002.jpg", "B");
    Photo(Month(), "003.jpg", "C");
    QDir(QString::fromStdString(Inbox())).removeRecursively();
    EXPECT_FALSE(Move(RepMois() + "002", Boite() + "s"));
    TTrieur t = List({{Month(), "001.jpg"}, {Month(), "003.jpg"}});
    Run(t);
    EXPECT_EQ(NumberedOrder(Month()), "A B C");  // C could not be 002: it is 003
    EXPECT_EQ(t.Photo(2).Fichier, "003.jpg");
    EXPECT_EQ(Join(CheckInvariant({Month()}, Expected)), "");
}

// Another program takes a final name once the save has read the folder:
// the photo that cannot take it stays under its temporary name, and its
// entry says so.
TEST_F(Save, APhotoThatCannotTakeItsNumberIsListedWhereItStays)
{
    Photo(Month(), "001.jpg", "A");
    Photo(Month(), "002.jpg", "B");
    TTrieur t = List({{Month(), "002.jpg"}, {Month(), "001.jpg"}});
    bool taken = false;
    TDisque disque([&] {
        if (!taken && PathExists(Month() + "/002.jpg~")) {
            Photo(Month(), "001.jpg", "Z", false);
            taken = true;
        }
    });
    EXPECT_TRUE(EnregistreMois(disque, t, {Boite()}));
    const struct {
        const char* fichier;
        const char* info;
        const char* id;
    } entries[] = {{"001.jpg~", "001.txt~", "B"}, {"002.jpg", "002.txt", "A"}};
    for (int i = 1; i <= 2; ++i) {
        const auto& e = entries[i - 1];
        SCOPED_TRACE(e.fichier);
        const TApercu& photo = t.Photo(i);
        EXPECT_EQ(photo.Fichier, e.fichier);
        EXPECT_EQ(photo.FichierInfo, e.info);
        EXPECT_EQ(ReadFile(NativePath(photo.Chemin())), PhotoBytes(e.id));
        EXPECT_EQ(ReadFile(NativePath(photo.CheminInfo())), CommentBytes(e.id));
    }
    Listed();
    EXPECT_EQ(NumberedOrder(Month()), "Z A B");
    EXPECT_EQ(Join(Faults()), "");
}

TEST_F(Save, LeftoversOfASaveKilledAfterTheFirstPassComeBackWhenListed)
{
    Photo(Month(), "001.jpg~", "C", true, "001.txt~");
    Photo(Month(), "002.jpg~", "A", false);
    Photo(Month(), "003.jpg~", "B", true, "003.txt~");
    TTrieur t = Listed();
    EXPECT_EQ(t.Nombre(), 3);
    EXPECT_EQ(NumberedOrder(Month()), "C A B");
    EXPECT_EQ(Join(Faults()), "");
}

// A save cut off after each change it makes on disk in turn, as a kill
// would leave it; then the month listed again and saved again.
TEST_F(Save, KilledAfterAnyChangeNothingIsLostOrMismatched)
{
    constexpr int Cut = 3;
    for (int k = 1;; ++k) {
        SCOPED_TRACE("cut after change " + std::to_string(k));
        QDir(QString::fromStdString(Month())).removeRecursively();
        QDir(QString::fromStdString(Inbox())).removeRecursively();
        QDir().mkpath(QString::fromStdString(Month()));
        Expected = {};
        Photo(Month(), "001.jpg", "A");
        Photo(Month(), "002.jpg", "B", false);
        Photo(Month(), "003.jpg", "C");
        Photo(Month(), "IMG_0001.JPG", "D");
        Photo(Inbox(), "2004 3 9 8 5 7 42.jpg", "X");
        Orphan(Month(), "005.txt", "orphan");
        ChildProcess child([&] {
            TTrieur t = List({{Month(), "003.jpg"},
                              {Inbox(), "2004 3 9 8 5 7 42.jpg"},
                              {Month(), "001.jpg"},
                              {Month(), "IMG_0001.JPG"},
                              {Month(), "002.jpg"}});
            int changes = 0;
            TDisque disque([&] {
                if (++changes == k)
                    ::_exit(Cut);
            });
            EnregistreMois(disque, t, {Boite()});
        });
        const std::optional<int> code = child.Wait(std::chrono::seconds(10));
        ASSERT_TRUE(code.has_value());
        TTrieur again = Listed();
        EXPECT_EQ(Join(CheckInvariant({Month(), Inbox()}, Expected)), "");
        Run(again);
        EXPECT_EQ(Join(CheckInvariant({Month(), Inbox()}, Expected)), "");
        if (*code != Cut) {
            EXPECT_EQ(NumberedOrder(Month()), "C X A D B");
            EXPECT_GT(k, 10);
            break;
        }
    }
}

// As a user who may not write in the month folder: the superuser runs the
// save in a child process under the unprivileged account.
TEST_F(Save, AReadOnlyMonthStaysAsItWas)
{
    Photo(Month(), "001.jpg", "A");
    Photo(Month(), "002.jpg", "B");
    Photo(Inbox(), "x.jpg", "X");
    const bool root = ::geteuid() == 0;
    constexpr uid_t Nobody = 65534;
    if (root) {
        ::chmod(Dir.Path().c_str(), 0755);
        for (const auto& entry : std::filesystem::recursive_directory_iterator(Dir.Path()))
            ASSERT_EQ(::chown(entry.path().c_str(), Nobody, Nobody), 0);
    }
    ::chmod(Month().c_str(), 0555);
    ChildProcess child([&] {
        if (root && (::setgid(Nobody) != 0 || ::setuid(Nobody) != 0))
            ::_exit(2);
        TTrieur t = List({{Inbox(), "x.jpg"}, {Month(), "002.jpg"}, {Month(), "001.jpg"}});
        Run(t);
    });
    const std::optional<int> code = child.Wait(std::chrono::seconds(10));
    ::chmod(Month().c_str(), 0755);
    ASSERT_EQ(code, 0);
    EXPECT_EQ(NumberedOrder(Month()), "A B");
    EXPECT_EQ(ReadFile(Inbox() + "/x.jpg"), PhotoBytes("X"));
    EXPECT_EQ(Join(Faults()), "");
}

}  // namespace
