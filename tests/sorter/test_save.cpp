// Saving a month on fixture folders: the renumbering in list order, photos
// brought in from the inbox and from elsewhere, and what is left when a
// save is cut off at any change, meets a read-only folder, a taken name, a
// comment without its photo or leftovers of an earlier save. Each fault
// case checks the invariant over the whole of the folders.

#include "Invariant.h"
#include "MoisListe.h"
#include "TempDir.h"
#include "Unprivileged.h"

#include "album/Album.h"
#include "platform/Files.h"
#include "sorter/Disque.h"
#include "sorter/Enregistrement.h"
#include "sorter/Envoi.h"
#include "sorter/Journal.h"
#include "sorter/Restes.h"
#include "sorter/Trieur.h"

#include <gtest/gtest.h>

#include <QDir>
#include <filesystem>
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
            Expected.CommentOf[id] = id;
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
    TTrieur Listed() const { return MoisListe(Utf8ToAnsi(Dir.Path())); }
    bool Run(TTrieur& t) const
    {
        TDisque disque;
        return EnregistreMois(disque, t).Etat == TResultatEnregistrement::Enregistre;
    }
    // Photo `name` of the month sent to the inbox `boite` as the remove
    // does, under `stamp`.
    bool Send(const AnsiString& name, const AnsiString& boite, const AnsiString& stamp) const
    {
        TDisque disque;
        return EnvoieALaBoite(disque, TApercu(RepMois(), name), boite, [&] { return stamp; }).Etat == TEnvoi::Envoye;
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
    ASSERT_TRUE(Send("002.jpg", Boite(), stamp));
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
    // A month folder removed since it was listed: said so, not taken for a
    // month another window saves.
    TTrieur gone = List({{Month(), "002.jpg"}});
    gone.RepMois = Utf8ToAnsi(Dir.Path()) + "\\2004\\04\\";
    TDisque disque;
    const TResultatEnregistrement r = EnregistreMois(disque, gone);
    EXPECT_EQ(r.Etat, TResultatEnregistrement::Impossible);
    EXPECT_EQ(RaisonEnFrancais(r.Erreur), "le dossier du mois n'existe plus.");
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
    EXPECT_FALSE(Send("002.jpg", Boite(), "s"));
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
    EXPECT_EQ(EnregistreMois(disque, t).Etat, TResultatEnregistrement::Enregistre);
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
        EXPECT_EQ(ReadFile(NativePath(photo.Chemin()).Str()), PhotoBytes(e.id));
        EXPECT_EQ(ReadFile(NativePath(photo.CheminInfo()).Str()), CommentBytes(e.id));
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

// A journal left by an older save, the folder changed since: what lies
// under the temporary name is another photo, not the copy the journal
// planned. Recovery deletes no file that is not the one planned or its
// copy, whether the copies were noted whole or not.
TEST_F(Save, AJournalThatNoLongerMatchesTheFolderDeletesNothing)
{
    for (const bool noted : {true, false}) {
        SCOPED_TRACE(noted ? "copies noted whole" : "copies not noted");
        std::filesystem::remove_all(Month());
        std::filesystem::remove_all(Inbox());
        SetUp();
        Expected = {};
        Photo(Inbox(), "x.jpg", "X");
        Photo(Month(), "001.jpg", "A");
        TDisque disque;
        TEtatJournal plan;
        plan.Prevus.resize(2);
        for (TPrevu& p : plan.Prevus) {
            const AnsiString from = &p == &plan.Prevus[0] ? Boite() + "x" : RepMois() + "001";
            p.Photo = from + ".jpg";
            p.Info = from + ".txt";
            p.AvecInfo = true;
            p.IdPhoto = *disque.Identite(p.Photo);
            p.IdInfo = *disque.Identite(p.Info);
        }
        TJournal journal(RepMois());
        ASSERT_TRUE(journal.Ecrit(plan));
        if (noted)
            journal.NoteCopies(1);
        Photo(Month(), "001.jpg~", "Z", true, "001.txt~");
        Listed();
        EXPECT_EQ(Join(Faults()), "");
        EXPECT_EQ(ReadFile(Inbox() + "/x.jpg"), PhotoBytes("X"));
    }
}

// --- As a user bound by permissions ------------------------------------

class SaveAsUser : public Save {
protected:
    // A folder on another file system (a tmpfs), removed at the end.
    std::string OtherDisk()
    {
        Shm = "/dev/shm/pellimar-save-" + std::to_string(::getpid());
        QDir().mkpath(QString::fromStdString(Shm));
        return Shm;
    }
    void TearDown() override
    {
        if (!Shm.empty()) {
            ::chmod(Shm.c_str(), 0755);
            std::filesystem::remove_all(Shm);
        }
    }

    std::string Shm;
};

TEST_F(SaveAsUser, AReadOnlyMonthStaysAsItWasAndSaysWhy)
{
    Photo(Month(), "001.jpg", "A");
    Photo(Month(), "002.jpg", "B");
    Photo(Inbox(), "x.jpg", "X");
    ::chmod(Month().c_str(), 0555);
    AsUnprivilegedUser({Dir.Path()}, [&] {
        TTrieur t = List({{Inbox(), "x.jpg"}, {Month(), "002.jpg"}, {Month(), "001.jpg"}});
        TDisque disque;
        const TResultatEnregistrement r = EnregistreMois(disque, t);
        EXPECT_EQ(r.Etat, TResultatEnregistrement::Impossible);
        EXPECT_EQ(RaisonEnFrancais(r.Erreur), "vous n'avez pas le droit d'écrire dans le dossier du mois.");
    });
    ::chmod(Month().c_str(), 0755);
    EXPECT_EQ(NumberedOrder(Month()), "A B");
    EXPECT_EQ(ReadFile(Inbox() + "/x.jpg"), PhotoBytes("X"));
    EXPECT_EQ(Join(Faults()), "");
}

// A photo on another disk whose folder may not be written (a read-only
// stick) cannot move: it stays there with its comment, and no copy of
// either is left in the month; the other photos are saved.
TEST_F(SaveAsUser, APhotoThatCannotLeaveAnotherDiskStaysThereAlone)
{
    const std::string stick = OtherDisk();
    Photo(Month(), "001.jpg", "A");
    Photo(stick, "DSC01.jpg", "S");
    ::chmod(stick.c_str(), 0555);
    AsUnprivilegedUser({Dir.Path(), stick}, [&] {
        TTrieur t = List({{stick, "DSC01.jpg"}, {Month(), "001.jpg"}});
        EXPECT_TRUE(Run(t));
    });
    EXPECT_EQ(FolderNames(stick), (std::set<std::string>{"DSC01.jpg", "DSC01.txt"}));
    EXPECT_EQ(FolderNames(Month()), (std::set<std::string>{"002.jpg", "002.txt"}));
    EXPECT_EQ(Join(CheckInvariant({Month(), stick}, Expected)), "");
}

// Sent back to an inbox on another disk from a month that may not be
// written: the photo stays in the month with its comment, and the inbox
// holds no copy.
TEST_F(SaveAsUser, APhotoThatCannotLeaveAReadOnlyMonthLeavesNoCopyInTheInbox)
{
    const std::string inbox = OtherDisk();
    Photo(Month(), "001.jpg", "A");
    ::chmod(Month().c_str(), 0555);
    AsUnprivilegedUser({Dir.Path(), inbox}, [&] { EXPECT_FALSE(Send("001.jpg", Rep(inbox), "2004 3 9 8 5 7 42")); });
    ::chmod(Month().c_str(), 0755);
    EXPECT_EQ(FolderNames(inbox), std::set<std::string>{});
    EXPECT_EQ(Join(CheckInvariant({Month(), inbox}, Expected)), "");
}

}  // namespace
