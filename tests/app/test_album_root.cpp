// Where the album root comes from at start-up: what counts as an album,
// entering a folder, the last album kept in the settings, and the folder
// chooser when there is none.

#include "app/AlbumRoot.h"

#include "platform/Files.h"
#include "platform/Registry.h"
#include "ChildProcess.h"
#include "FileSizeLimit.h"
#include "QStringPrint.h"
#include "ScriptedDialogs.h"
#include "TempDir.h"

#include <QByteArray>
#include <QDir>
#include <gtest/gtest.h>
#include <limits>
#include <sys/stat.h>
#include <unistd.h>

namespace {

const char* const Key = "Software\\VELORIN\\Album";

struct AlbumCase {
    const char* Name;
    std::vector<std::string> Folders;  // made under the root
    std::vector<std::string> Files;
    bool Album;
};

// GoogleTest finds this overload by the argument's type and prints the case's name instead of its
// raw bytes.
void PrintTo(const AlbumCase& c, std::ostream* out)
{
    *out << c.Name;
}

class HoldsAlbumTest : public ::testing::TestWithParam<AlbumCase> {};

TEST_P(HoldsAlbumTest, AYearFolderTheInboxOrTheDatabaseMakeAnAlbum)
{
    const AlbumCase& c = GetParam();
    TempDir root;
    // mkpath makes the parents too: "Pictures/2023" puts a year one level below the root, where it
    // must not count.
    for (const std::string& folder : c.Folders)
        ASSERT_TRUE(QDir().mkpath(QString::fromStdString(root / folder)));
    for (const std::string& file : c.Files)
        root.File(file, "x");
    EXPECT_EQ(HoldsAlbum(root.Path()), c.Album);
}

// The cases come in pairs that differ in one point: "2004" counts as a folder and not as a file,
// "base.alb" as a file and not as a folder. The last argument turns Name into part of the test's
// name, so names must be unique and hold only letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(StartUp, HoldsAlbumTest,
                         ::testing::Values(AlbumCase{"Empty", {}, {}, false},
                                           AlbumCase{
                                               "HomeFolders", {"Docs", "snap", "Pictures/2023"}, {".bashrc"}, false},
                                           AlbumCase{"AYear", {"2004"}, {}, true},
                                           AlbumCase{"FourLettersAreNoYearHere", {"Docs/x", "abcd"}, {}, false},
                                           AlbumCase{"HiddenOrWrongLength", {".abc", "123", "12345"}, {}, false},
                                           AlbumCase{"AFileNamedLikeAYear", {}, {"2004"}, false},
                                           AlbumCase{"TheInbox", {"A_Trier"}, {}, true},
                                           AlbumCase{"TheInboxInOtherCase", {"a_trier"}, {}, true},
                                           AlbumCase{"AFileNamedLikeTheInbox", {}, {"A_Trier"}, false},
                                           AlbumCase{"TheDatabase", {}, {"base.alb"}, true},
                                           AlbumCase{"TheDatabaseInOtherCase", {}, {"BASE.ALB"}, true},
                                           AlbumCase{"AFolderNamedLikeTheDatabase", {"base.alb"}, {}, false}),
                         [](const auto& info) { return std::string(info.param.Name); });

// A start in the folder `Start`, the settings in a folder of their own.
class AlbumRoot : public ::testing::Test {
protected:
    // The variable is set before any test opens the settings, so they are looked up under Config
    // and not in the user's own folder. Album gets a year and a month, while Start stays empty and
    // so is no album.
    void SetUp() override
    {
        OldConfig_ = qgetenv("XDG_CONFIG_HOME");
        qputenv("XDG_CONFIG_HOME", QByteArray::fromStdString(Config.Path()));
        OldDir_ = QDir::currentPath();
        ASSERT_TRUE(QDir().mkpath(QString::fromStdString(Start)));
        ASSERT_TRUE(QDir().mkpath(QString::fromStdString(Album + "/2004/05")));
        Enter(Start);
    }
    void TearDown() override
    {
        // The current directory and the environment belong to the whole process, so later tests
        // would inherit them. This also leaves Places before the fixture's members are destroyed.
        QDir::setCurrent(OldDir_);
        qputenv("XDG_CONFIG_HOME", OldConfig_);
    }

    // The assertion returns from this helper only; a test that calls it records the failure and
    // runs on.
    static void Enter(const std::string& folder) { ASSERT_TRUE(QDir::setCurrent(QString::fromStdString(folder))); }
    static std::string Here() { return QDir::currentPath().toStdString(); }

    // Each call destroys the registry object of the call before and opens a new one. Stored
    // therefore reads through a fresh object, and a test should finish with one result before it
    // calls this again.
    TRegistry& Settings()
    {
        Settings_.emplace();
        Settings_->OpenKey(Key, true);
        return *Settings_;
    }
    // The last album as the settings hold it, or "(none)".
    std::string Stored()
    {
        TRegistry& s = Settings();
        return s.ValueExists(LastAlbumValue) ? s.ReadString(LastAlbumValue) : "(none)";
    }
    // The start-up's search, with the settings as they are on disk.
    void Find()
    {
        // A registry of its own, opened with false where Settings passes true. If the key does not
        // open, FindAlbum gets a null pointer instead of settings, as in a first start.
        TRegistry settings;
        const bool opened = settings.OpenKey(Key, false);
        FindAlbum(opened ? &settings : nullptr, Dialogs);
    }
    std::vector<QString> Asked() const
    {
        std::vector<QString> kinds;
        // One entry for each dialog, made of its kind, a space and its text up to the first
        // carriage return, so details after that are not compared.
        for (const ScriptedDialogs::Asked& a : Dialogs.Log)
            kinds.push_back(a.Kind + QChar(' ') + a.Text.section(QChar('\r'), 0, 0));
        return kinds;
    }

    // Start and Album are built from Places, so Places has to be declared before them.
    TempDir Config;
    TempDir Places;
    const std::string Start = Places / "home";
    const std::string Album = Places / "Photos";
    ScriptedDialogs Dialogs;

private:
    QByteArray OldConfig_;
    QString OldDir_;
    std::optional<TRegistry> Settings_;
};

const QString Chooser = QStringLiteral("folder Choisissez le dossier de l'album");

TEST_F(AlbumRoot, EnteringAFolderThatCannotBeListedLeavesTheCurrentDirectory)
{
    Places.File("photo.jpg", "x");
    // EnterFolder returns a value when it fails and nullopt when it succeeds, so EXPECT_TRUE here
    // expects a failure. The empty path is one of the failing cases.
    for (const std::string& bad : {Places / "missing", Places / "photo.jpg", std::string()})
        EXPECT_TRUE(EnterFolder(TNativePath(bad))) << bad;
    EXPECT_EQ(Here(), Start);
    // The relative path is resolved from the current directory, Start, so it leads from home to
    // Photos beside it.
    EXPECT_EQ(EnterFolder(TNativePath("../Photos")), std::nullopt);
    EXPECT_EQ(Here(), Album);

    // Without the right to read it (the superuser has every right: the
    // check runs as the unprivileged account).
    const std::string locked = Places / "locked";
    // Mode 0311 leaves the owner write and search rights but no read right: changing into the
    // folder would work, listing it would not. Places is opened to others so that another account
    // can reach the folder.
    ASSERT_TRUE(QDir().mkpath(QString::fromStdString(locked)));
    ::chmod(locked.c_str(), 0311);
    ::chmod(Places.Path().c_str(), 0755);
    // Rights are dropped in the child, so the test process keeps its own. The group goes first,
    // because after setuid the process may no longer change it. Exit code 3 means the rights could
    // not be dropped, 1 that the check failed, and 0 that the folder was refused and the directory
    // stayed Album.
    ChildProcess child([&] {
        if (::geteuid() == 0 && (::setgid(65534) != 0 || ::setuid(65534) != 0))
            ::_exit(3);
        ::_exit(EnterFolder(TNativePath(locked)) && Here() == Album ? 0 : 1);
    });
    EXPECT_EQ(child.Wait(std::chrono::seconds(10)), 0);
    ::chmod(locked.c_str(), 0755);
}

TEST_F(AlbumRoot, TheAlbumShownIsRememberedAndOpenedFromAFolderWithoutOne)
{
    Enter(Album);
    ASSERT_TRUE(RememberAlbum(Settings()));
    EXPECT_EQ(Stored(), Album);
    Enter(Start);
    Find();
    EXPECT_EQ(Here(), Album);
    EXPECT_TRUE(Asked().empty());
}

// The last photo viewed is kept as positions in the lists of the album
// shown: they hold for that album only.
TEST_F(AlbumRoot, AnotherAlbumOpensOnItsLastPhotoAndTheSameOneWhereItWas)
{
    const auto positions = [this] {
        TRegistry& s = Settings();
        return std::vector<int>{s.ReadInteger("DerAnnee"), s.ReadInteger("DerMois"), s.ReadInteger("DerPhoto")};
    };
    const std::vector<int> kept = {0, 1, 2};
    // This reference is used up before the next call of Settings, which replaces the object.
    TRegistry& s = Settings();
    s.WriteInteger("DerAnnee", 0);
    s.WriteInteger("DerMois", 1);
    s.WriteInteger("DerPhoto", 2);
    Enter(Album);
    ASSERT_TRUE(RememberAlbum(Settings()));
    EXPECT_EQ(positions(), kept) << "the album of the settings before there was a last album";
    ASSERT_TRUE(RememberAlbum(Settings()));
    EXPECT_EQ(positions(), kept) << "the same album again";

    Enter(Start);
    ASSERT_TRUE(RememberAlbum(Settings()));
    EXPECT_EQ(Stored(), Start) << "the last folder shown, album or not";
    // Start differs from the stored Album, so 0, 1 and 2 all give way to the largest int.
    EXPECT_EQ(positions(), std::vector<int>(3, std::numeric_limits<int>::max()));
}

TEST_F(AlbumRoot, StartedInsideAnAlbumTheChooserNeverShows)
{
    const std::string other = Places / "Other";
    ASSERT_TRUE(QDir().mkpath(QString::fromStdString(other + "/A_Trier")));
    // The settings name a different, valid album, so ending in Other shows that the current folder
    // is tried before the stored one.
    Settings().WriteString(LastAlbumValue, Album);
    Enter(other);
    Find();
    EXPECT_EQ(Here(), other);
    EXPECT_TRUE(Asked().empty());
}

// Without a last album, or with one that is gone or no longer an album,
// the chooser asks, opened on the start folder; cancelling stays there.
TEST_F(AlbumRoot, WithoutAUsableLastAlbumTheChooserAsksAndCancelStays)
{
    const std::string emptied = Places / "Emptied";
    ASSERT_TRUE(QDir().mkpath(QString::fromStdString(emptied + "/Docs")));
    // The order matters: the first entry needs settings without a last album, and each later one
    // overwrites the value before it. The last stores a number where a string is expected.
    const std::vector<std::function<void()>> stores = {
        [] {},
        [&] { Settings().WriteString(LastAlbumValue, Places / "Gone"); },
        [&] { Settings().WriteString(LastAlbumValue, emptied); },
        [&] { Settings().WriteInteger(LastAlbumValue, 7); },
    };
    for (std::size_t i = 0; i < stores.size(); ++i) {
        SCOPED_TRACE(i);
        stores[i]();
        // The dialogs live as long as the test, so the log of the round before would be counted
        // again.
        Dialogs.Log.clear();
        Find();
        EXPECT_EQ(Asked(), std::vector<QString>{Chooser});
        ASSERT_FALSE(Dialogs.Log.empty());
        EXPECT_EQ(Dialogs.Log.front().Request.InitialDir.toStdString(), Start);
        EXPECT_EQ(Here(), Start);
    }
}

TEST_F(AlbumRoot, TheChosenFolderBecomesTheRootAndOneThatCannotBeOpenedIsAskedAgain)
{
    // The first chooser gets the missing folder, and after the error message the second one gets
    // Album.
    Dialogs.TextAnswers = {{true, QString::fromStdString(Places / "Gone"), {}},
                           {true, QString::fromStdString(Album), {}}};
    Find();
    EXPECT_EQ(Asked(),
              (std::vector<QString>{Chooser,
                                    QStringLiteral("message Le dossier ") + QString::fromStdString(Places / "Gone") +
                                        QStringLiteral(" ne peut pas être ouvert :"),
                                    Chooser}));
    EXPECT_EQ(Here(), Album);
}

TEST_F(AlbumRoot, AFolderWhoseNameCannotBeStoredIsNotRemembered)
{
    // The year folder makes this an album, so the line break in its name is what keeps it from
    // being stored.
    const std::string broken = Places / "a\nb";
    ASSERT_TRUE(QDir().mkpath(QString::fromStdString(broken + "/2004")));
    Enter(broken);
    // True with nothing stored: the result tells of failed writes, not of whether the folder was
    // kept.
    EXPECT_TRUE(RememberAlbum(Settings()));
    EXPECT_EQ(Stored(), "(none)");
}

TEST_F(AlbumRoot, AFailedWriteIsReported)
{
    // The settings are opened before the limit applies, so the write in RememberAlbum is what runs
    // into it.
    TRegistry& settings = Settings();
    Enter(Album);
    ScopedFileSizeLimit full(16);
    EXPECT_FALSE(RememberAlbum(settings));
}

}  // namespace
