// Start-up and close of the main window and the navigator: where they open,
// what they take from the settings and what they write back.

#include "FileSizeLimit.h"
#include "FixtureAlbum.h"
#include "NavigatorControls.h"
#include "StartUpFixture.h"

#include "app/ui/U_info.h"
#include "app/ui/U_princ.h"
#include "platform/Application.h"
#include "platform/ui/Forms.h"

#include <QAction>
#include <QComboBox>
#include <QDir>
#include <QGuiApplication>
#include <QTest>
#include <QTimer>
#include <sys/stat.h>

namespace {

const QString LisezMoi =
    QString::fromUtf8("Ces informations peuvent être supprimées. Ce sont des préférences utilisateur pour le programme "
                      "\"Velorin - Pellimar\"");

// The main window's place as the settings hold it.
struct Place {
    int Top, Left, Height, Width;
    bool operator==(const Place&) const = default;
};

void WritePlacement(TRegistry& settings, int state, const Place& place)
{
    settings.WriteInteger("PrWSi", state);
    settings.WriteInteger("PrTop", place.Top);
    settings.WriteInteger("PrLeft", place.Left);
    settings.WriteInteger("PrHeight", place.Height);
    settings.WriteInteger("PrWidth", place.Width);
}

Place StoredPlace(TRegistry& settings)
{
    return {settings.ReadInteger("PrTop"), settings.ReadInteger("PrLeft"), settings.ReadInteger("PrHeight"),
            settings.ReadInteger("PrWidth")};
}

void PrintTo(const Place& p, std::ostream* out)
{
    *out << p.Left << "," << p.Top << " " << p.Width << " x " << p.Height;
}

}  // namespace

using StartUp = StartUpFixture;

TEST_F(StartUp, FirstRunCreatesTheKeyAndOpensMaximisedWithTheNavigatorBottomRight)
{
    ASSERT_TRUE(Start());
    EXPECT_TRUE(PathExists(SettingsFile()));
    EXPECT_EQ(F_princ->WindowStateValue(), 2);
    EXPECT_TRUE(F_princ->Retaille->isChecked());
    EXPECT_FALSE(F_princ->MiseEnPageBloquee);
    ASSERT_NE(F_info, nullptr);
    EXPECT_TRUE(F_info->isVisible());
    EXPECT_TRUE(F_princ->Informations->isChecked());
    const TRect area = WorkArea();
    EXPECT_EQ(FormTop(F_info) + FormHeight(F_info), area.Bottom);
    EXPECT_EQ(FormLeft(F_info) + FormWidth(F_info), area.Right);
    EXPECT_EQ(Settings().ReadInteger("PrZoom"), 3);

    Close();
    TRegistry& s = Settings();
    EXPECT_EQ(FromAnsi(s.ReadString(" Lisez-moi")), LisezMoi);
    EXPECT_TRUE(s.ReadBool("Info"));
    EXPECT_EQ(s.ReadInteger("InfoTop"), area.Bottom - 125);
    EXPECT_EQ(s.ReadInteger("InfoLeft"), area.Right - 330);
    EXPECT_EQ(s.ReadInteger("PrWSi"), 2);
    for (const char* position : {"DerAnnee", "DerMois", "DerPhoto"})
        EXPECT_EQ(s.ReadInteger(position), -1) << position;
    for (const char* place : {"PrTop", "PrLeft", "PrHeight", "PrWidth"})
        EXPECT_FALSE(s.ValueExists(place)) << place;
    EXPECT_TRUE(Dialogs.Log.empty());
}

TEST_F(StartUp, NormalRunReopensAtItsPlaceAndSize)
{
    WritePlacement(Settings(), 0, {40, 30, 400, 600});
    ASSERT_TRUE(Start());
    EXPECT_EQ(F_princ->WindowStateValue(), 0);
    EXPECT_EQ(FormTop(F_princ), 40);
    EXPECT_EQ(FormLeft(F_princ), 30);
    EXPECT_EQ(FormHeight(F_princ), 400);
    EXPECT_EQ(FormWidth(F_princ), 600);

    SetFormTop(F_princ, 50);
    Close();
    EXPECT_EQ(Settings().ReadInteger("PrWSi"), 0);
    EXPECT_EQ(StoredPlace(Settings()), (Place{50, 30, 400, 600}));
}

TEST_F(StartUp, MaximisedRunKeepsTheNormalPlaceUntouched)
{
    WritePlacement(Settings(), 2, {41, 31, 401, 601});
    ASSERT_TRUE(Start());
    EXPECT_EQ(F_princ->WindowStateValue(), 2);
    Close();
    EXPECT_EQ(Settings().ReadInteger("PrWSi"), 2);
    EXPECT_EQ(StoredPlace(Settings()), (Place{41, 31, 401, 601}));
}

TEST_F(StartUp, HiddenNavigatorIsRestoredHiddenAtItsPlace)
{
    TRegistry& s = Settings();
    s.WriteBool("Info", false);
    s.WriteInteger("InfoTop", 120);
    s.WriteInteger("InfoLeft", 90);
    ASSERT_TRUE(Start());
    EXPECT_FALSE(F_info->isVisible());
    EXPECT_FALSE(F_princ->Informations->isChecked());
    EXPECT_EQ(FormTop(F_info), 120);
    EXPECT_EQ(FormLeft(F_info), 90);
    Close();
    EXPECT_FALSE(Settings().ReadBool("Info"));
    EXPECT_EQ(Settings().ReadInteger("InfoTop"), 120);
}

TEST_F(StartUp, NavigatorCloseBoxHidesItAndInformationsShowsItAgain)
{
    ASSERT_TRUE(Start());
    F_info->close();
    EXPECT_FALSE(F_info->isVisible());
    EXPECT_FALSE(F_princ->Informations->isChecked());
    F_princ->Informations->trigger();
    EXPECT_TRUE(F_info->isVisible());
    EXPECT_TRUE(F_princ->Informations->isChecked());
}

struct ZoomCase {
    int stored;
    QAction* TF_princ::*checked;
    bool maximised;
    int written;
};

class ZoomRestore : public StartUpFixture, public ::testing::WithParamInterface<ZoomCase> {};

TEST_P(ZoomRestore, ModeIsAppliedAndWrittenBack)
{
    const ZoomCase& c = GetParam();
    TRegistry& s = Settings();
    s.WriteInteger("PrZoom", c.stored);
    s.WriteInteger("PrWSi", 0);
    ASSERT_TRUE(Start());
    EXPECT_TRUE((F_princ->*c.checked)->isChecked());
    EXPECT_EQ(F_princ->WindowStateValue(), c.maximised ? 2 : 0);
    Close();
    EXPECT_EQ(Settings().ReadInteger("PrZoom"), c.written);
}

INSTANTIATE_TEST_SUITE_P(StartUp, ZoomRestore,
                         ::testing::Values(
                             // 1:1 maximises whatever the stored state says.
                             ZoomCase{1, &TF_princ::UnSurUn, true, 1}, ZoomCase{2, &TF_princ::Meilleur, false, 2},
                             ZoomCase{3, &TF_princ::Retaille, false, 3},
                             // An unknown mode leaves the design mode and the value.
                             ZoomCase{7, &TF_princ::Retaille, false, 7},
                             // Only the low 8 bits count.
                             ZoomCase{0x201, &TF_princ::UnSurUn, true, 1}),
                         [](const auto& info) { return "PrZoom" + std::to_string(info.param.stored); });

TEST_F(StartUp, WrongTypeOfTheWindowStateIsNotAnError)
{
    TRegistry& s = Settings();
    s.WriteString("PrWSi", "grand");
    s.WriteInteger("PrTop", 44);
    ASSERT_TRUE(Start());
    EXPECT_EQ(F_princ->WindowStateValue(), 0);
    EXPECT_EQ(FormTop(F_princ), 44);
    EXPECT_TRUE(Dialogs.Log.empty());
}

class WrongType : public StartUpFixture, public ::testing::WithParamInterface<const char*> {};

TEST_P(WrongType, StopsTheProgramWithoutWritingSettings)
{
    TRegistry& s = Settings();
    s.WriteInteger("PrWSi", 0);
    s.WriteString(GetParam(), "x");
    const std::string before = ReadFile(SettingsFile());
    EXPECT_FALSE(Start());
    ASSERT_EQ(Dialogs.Log.size(), 1u);
    EXPECT_EQ(Dialogs.Log[0].Text,
              QStringLiteral("Supprimez registre\r\\HKEY_CURRENT_USER\\Software\\VELORIN\\Album\r") +
                  QString::fromStdString(SettingsFile()));
    EXPECT_EQ(ReadFile(SettingsFile()), before);
    EXPECT_EQ(F_princ, nullptr);
}

INSTANTIATE_TEST_SUITE_P(StartUp, WrongType, ::testing::Values("PrTop", "PrLeft", "PrHeight", "PrWidth", "PrZoom"),
                         [](const auto& info) { return std::string(info.param); });

const QString NotWritten = QString::fromUtf8("Les préférences ne peuvent pas être enregistrées dans\r");

TEST_F(StartUp, SettingsThatCannotBeWrittenAreReportedOnceAndTheProgramGoesOn)
{
    TRegistry& s = Settings();
    WritePlacement(s, 0, {40, 30, 500, 600});
    s.WriteInteger("PrZoom", 2);
    const std::string before = ReadFile(SettingsFile());
    {
        // The file can no longer be rewritten, as on a full disk.
        const ScopedFileSizeLimit full(before.size() - 1);
        ASSERT_TRUE(Start());
        EXPECT_TRUE(F_princ->Meilleur->isChecked());
        EXPECT_EQ(FormTop(F_princ), 40);
        ASSERT_NE(F_info, nullptr);
        F_princ->RetailleClick();
        Close();
    }
    ASSERT_EQ(Dialogs.Log.size(), 1u);
    EXPECT_EQ(Dialogs.Log[0].Text, NotWritten + QString::fromStdString(SettingsFile()) +
                                       QString::fromUtf8("\rLe disque est peut-être plein ou protégé en écriture."));
    EXPECT_EQ(ReadFile(SettingsFile()), before);
}

TEST_F(StartUp, KeyThatCannotBeCreatedIsReportedOnceAndTheDefaultsApply)
{
    // A configuration folder below a plain file can never be created.
    WriteFile(Config / "plain", "");
    qputenv("XDG_CONFIG_HOME", QByteArray::fromStdString(Config / "plain/config"));
    ASSERT_TRUE(Start());
    EXPECT_EQ(F_princ->WindowStateValue(), 2);
    EXPECT_TRUE(F_princ->Retaille->isChecked());
    EXPECT_TRUE(F_info->isVisible());
    Close();
    ASSERT_EQ(Dialogs.Log.size(), 1u);
    EXPECT_TRUE(Dialogs.Log[0].Text.startsWith(NotWritten));
}

TEST_F(StartUp, PipeInPlaceOfTheSettingsFileStopsTheProgram)
{
    ASSERT_TRUE(QDir().mkpath(QString::fromStdString(Config / "VELORIN")));
    ASSERT_EQ(::mkfifo(SettingsFile().c_str(), 0644), 0);
    EXPECT_FALSE(Start());
    ASSERT_EQ(Dialogs.Log.size(), 1u);
    EXPECT_TRUE(Dialogs.Log[0].Text.startsWith(QStringLiteral("Supprimez registre\r")));
}

TEST_F(StartUp, LisezMoiIsRewrittenAtEveryClose)
{
    Settings().WriteString(" Lisez-moi", "effacé");
    ASSERT_TRUE(Start());
    Close();
    EXPECT_EQ(FromAnsi(Settings().ReadString(" Lisez-moi")), LisezMoi);
}

TEST_F(StartUp, DamagedNavigatorValuesFallBackToTheirDefaults)
{
    TRegistry& s = Settings();
    s.WriteString("InfoTop", "haut");
    s.WriteString("Info", "oui");
    ASSERT_TRUE(Start());
    const TRect area = WorkArea();
    EXPECT_EQ(FormTop(F_info) + FormHeight(F_info), area.Bottom);
    EXPECT_TRUE(F_info->isVisible());
    EXPECT_TRUE(Dialogs.Log.empty());
}

// Pending messages run during start-up, before the navigator exists: keys
// and the album commands then do nothing.
TEST_F(StartUp, InputBeforeTheNavigatorExistsDoesNothing)
{
    FixtureAlbum(Album.Path()).AddPhoto("2004/05/001");
    bool sent = false;
    QTimer::singleShot(0, [&sent] {
        sent = F_princ && !F_info;
        for (const Qt::Key key : {Qt::Key_Right, Qt::Key_Backspace, Qt::Key_Space, Qt::Key_Return, Qt::Key_Escape}) {
            QTest::keyClick(F_princ, key);
            F_princ->OnKeyDown(key, false);
        }
        F_princ->Suivante1Click();
        F_princ->Precedente1Click();
        F_princ->Enregistrer1Click();
    });
    ASSERT_TRUE(Start());
    EXPECT_TRUE(sent);
    EXPECT_TRUE(F_princ->isVisible());
    EXPECT_FALSE(F_princ->PleinEcran->isChecked());
    EXPECT_EQ(NavigatorList("Comb_photo")->currentText(), "001");
    EXPECT_TRUE(Dialogs.Log.empty());
}

// A value of another registry type reads as the wrong type: for the last
// photo's position that is the default, and the file stays usable.
TEST_F(StartUp, BinaryLastPhotoPositionFallsBackToTheLastPhoto)
{
    FixtureAlbum album(Album.Path());
    album.AddPhoto("2004/05/001");
    album.AddPhoto("2004/05/002");
    TRegistry& s = Settings();
    s.WriteInteger("DerAnnee", 0);
    s.WriteInteger("DerMois", 0);
    WriteFile(SettingsFile(), ReadFile(SettingsFile()) + "\"DerPhoto\"=hex:01,00,00,00\n");
    ASSERT_TRUE(Start());
    EXPECT_TRUE(Dialogs.Log.empty());
    EXPECT_EQ(NavigatorList("Comb_photo")->currentText(), "002");
    Close();
    EXPECT_EQ(Settings().ReadInteger("DerPhoto"), 1);
}
