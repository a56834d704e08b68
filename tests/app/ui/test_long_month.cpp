// A month of more than 999 photos, numbered as the sorter numbers them
// (001 to 999, then 1000 on): the navigator steps through it by number, and
// saving it unchanged in the sorter leaves every photo under its name.

#include "FixtureAlbum.h"
#include "NavigatorControls.h"
#include "StartUpFixture.h"

#include "app/ui/U_info.h"
#include "app/ui/U_princ.h"
#include "sorter/ui/U_trieur.h"

#include <QAction>
#include <QComboBox>
#include <QCoreApplication>
#include <QPlainTextEdit>
#include <map>

namespace {

// Builds a month of 1002 numbered photos on disk and drives the real windows over it. SetUp writes
// the photos and their comments before any test calls Start, so the windows open on a full month.
// One test steps the navigator through the places where number order and text order part; the
// other saves from the sorter and compares every file with what was there before.
class LongMonth : public StartUpFixture {
protected:
    static constexpr int Count = 1002;

    // Pads to at least three digits and never cuts: 7 gives "007", 1000 gives "1000".
    static std::string Name(int i) { return QString::asprintf("%03d", i).toStdString(); }
    static std::string Comment(int i) { return "Photo " + std::to_string(i); }
    std::string Disk(const std::string& name) const { return Album / ("2004/05/" + name); }

    // 2004/05: 001 to 1002, each with its own colour and comment.
    void SetUp() override
    {
        StartUpFixture::SetUp();
        FixtureAlbum album(Album.Path());
        for (int i = 1; i <= Count; ++i) {
            // The multiplier is odd, so its products stay distinct in the low 24 bits and no two
            // photos share a colour.
            album.AddPhoto("2004/05/" + Name(i), 16, 16, std::uint32_t(i) * 0x0F1D33u & 0xFFFFFFu);
            album.AddComment("2004/05/" + Name(i), Comment(i));
        }
    }

    static QString Shown()
    {
        return NavigatorList("Comb_mois")->currentText() + "/" + NavigatorList("Comb_photo")->currentText() + " " +
               F_info->M_info->toPlainText();
    }
};

TEST_F(LongMonth, TheNavigatorStepsByNumber)
{
    // Positions count from 0, so 99 is photo 100.
    SetLastPhoto(0, 0, 99);
    ASSERT_TRUE(Start());
    ASSERT_EQ(NavigatorList("Comb_photo")->count(), Count);
    EXPECT_EQ(Shown(), QStringLiteral("05/100 Photo 100"));
    // In text order "1000" would follow "100", so the first step forward already tells the two
    // orders apart.
    const struct {
        bool next;
        const char* shown;
    } steps[] = {{true, "05/101 Photo 101"}, {false, "05/100 Photo 100"}, {false, "05/099 Photo 99"}};
    for (const auto& step : steps) {
        step.next ? F_info->B_suivClick() : F_info->B_precClick();
        EXPECT_EQ(Shown(), QString::fromUtf8(step.shown));
    }

    NavigatorList("Comb_photo")->setCurrentIndex(998);
    // setCurrentIndex does not emit activated as a user's pick does, so the handler is called
    // directly.
    F_info->Comb_photoChange();
    EXPECT_EQ(Shown(), QStringLiteral("05/999 Photo 999"));
    for (const char* shown : {"05/1000 Photo 1000", "05/1001 Photo 1001", "05/1002 Photo 1002"}) {
        F_info->B_suivClick();
        EXPECT_EQ(Shown(), QString::fromUtf8(shown));
    }
    EXPECT_TRUE(Dialogs.Log.empty());
}

TEST_F(LongMonth, SavedUnchangedInTheSorterEveryPhotoKeepsItsName)
{
    std::map<std::string, std::string> before;
    for (int i = 1; i <= Count; ++i)
        before[Name(i)] = ReadFile(Disk(Name(i) + ".jpg"));
    SetLastPhoto(0, 0, 0);
    ASSERT_TRUE(Start());
    F_princ->Trieur->trigger();
    ASSERT_NE(F_trieur, nullptr);
    QCoreApplication::processEvents();
    F_trieur->OnPaint();
    F_trieur->Enregistrer->trigger();

    int moved = 0;
    for (int i = 1; i <= Count; ++i) {
        const bool same =
            ReadFile(Disk(Name(i) + ".jpg")) == before[Name(i)] && ReadFile(Disk(Name(i) + ".txt")) == Comment(i);
        // Only the first mismatch is named; moved goes on counting the others.
        if (!same && moved++ == 0)
            ADD_FAILURE() << "first photo not under its name: " << Name(i);
    }
    EXPECT_EQ(moved, 0);
    EXPECT_EQ(FolderNames(Album / "2004/05").size(), std::size_t(2 * Count));  // nothing left under "~"
    // Index 999 is the 1000th entry; text order would put "1000" at index 100.
    EXPECT_EQ(F_trieur->Comb_photo->itemText(999), QStringLiteral("1000"));
    EXPECT_EQ(Shown(), QStringLiteral("05/001 Photo 1"));
    EXPECT_TRUE(Dialogs.Log.empty());
}

}  // namespace
