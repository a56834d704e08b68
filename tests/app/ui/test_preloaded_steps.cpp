// Steps through an album whose neighbours are decoded ahead: the view shows
// what it shows without them, the preload follows the album order, and a
// changed or unreadable photo is decoded and reported as it always was.

#include "FixtureAlbum.h"
#include "NavigatorControls.h"
#include "StartUpFixture.h"

#include "album/Album.h"
#include "app/Preload.h"
#include "app/ui/Startup.h"
#include "app/ui/U_info.h"
#include "app/ui/U_princ.h"
#include "imaging/IJpeg.h"
#include "platform/ui/Image.h"

#include <QAction>
#include <QComboBox>
#include <QCoreApplication>
#include <algorithm>
#include <cstdio>
#include <string>

namespace {

using Names = std::vector<AnsiString>;

// A photo per month or year boundary, larger and smaller than the window,
// landscape and portrait.
const struct {
    const char* path;
    int width, height;
} Photos[] = {
    {"2003/11/001", 1600, 1200}, {"2003/11/002", 320, 240}, {"2003/12/001", 800, 600},
    {"2004/01/001", 1000, 750},  {"2004/01/002", 500, 700},
};
constexpr int Steps = int(std::size(Photos)) - 1;

class PreloadedSteps : public StartUpFixture {
protected:
    void SetUp() override
    {
        StartUpFixture::SetUp();
        FixtureAlbum album(Album.Path());
        unsigned seed = 1;
        for (const auto& photo : Photos)
            album.AddTexturedPhoto(photo.path, photo.width, photo.height, seed++);
    }

    // Opens the album on its first photo in a 727 x 514 window.
    void StartIn(int zoomMode)
    {
        TRegistry& s = Settings();
        s.WriteInteger("PrWSi", 0);
        s.WriteInteger("PrWidth", 727);
        s.WriteInteger("PrHeight", 514);
        s.WriteInteger("PrZoom", zoomMode);
        for (const char* position : {"DerAnnee", "DerMois", "DerPhoto"})
            s.WriteInteger(position, 0);
        ASSERT_TRUE(Start());
    }

    static TGraphic* Shown() { return F_princ->I_Photo->Picture().Graphic(); }
    // What the view shows, painted.
    static QImage Screen() { return F_princ->I_Photo->grab().toImage(); }

    // The window's loop runs its pending paints, then the decodes that follow
    // them end.
    static void Settle()
    {
        for (int pass = 0; pass < 2; ++pass)
            QCoreApplication::processEvents();
        F_princ->Preload->WaitIdle();
    }

    // The photos held, in name order.
    static Names Held()
    {
        Names held = F_princ->Preload->Held();
        std::sort(held.begin(), held.end());
        return held;
    }

    int Errors() const
    {
        return int(std::count_if(Dialogs.Log.begin(), Dialogs.Log.end(),
                                 [](const ScriptedDialogs::Asked& a) { return a.Kind == "error"; }));
    }
};

enum class Preloading { Off, Ready, Racing };

struct PixelCase {
    int zoomMode;
    bool highQuality;
};

class SamePixels : public PreloadedSteps, public ::testing::WithParamInterface<PixelCase> {
protected:
    // The view after each step to the end of the album and back.
    std::vector<QImage> StepThrough(Preloading preloading)
    {
        StartIn(GetParam().zoomMode);
        if (GetParam().highQuality)
            F_princ->HauteQualite->trigger();
        if (preloading == Preloading::Off)
            F_princ->Preload.reset();
        std::vector<QImage> screens{Screen()};
        for (int step = 0; step < 2 * Steps; ++step) {
            if (preloading == Preloading::Ready)
                F_princ->Preload->WaitIdle();
            if (step < Steps)
                F_info->B_suivClick();
            else
                F_info->B_precClick();
            if (preloading == Preloading::Ready)
                ExpectPreloaded();
            screens.push_back(Screen());
        }
        DestroyForms();
        return screens;
    }

    // The shown photo came decoded: nothing is left for the view to decode.
    void ExpectPreloaded() const
    {
        const AnsiString shown = PhotoPath(ToAnsi(NavigatorList("Comb_annee")->currentText()),
                                           ToAnsi(NavigatorList("Comb_mois")->currentText()),
                                           ToAnsi(NavigatorList("Comb_photo")->currentText())) +
                                 ".jpg";
        const Names held = F_princ->Preload->Held();
        EXPECT_NE(std::find(held.begin(), held.end(), shown), held.end()) << shown;
        EXPECT_TRUE(F_princ->JpegCourant->Decoded()) << shown;
    }
};

TEST_P(SamePixels, WithAndWithoutPreloading)
{
    const std::vector<QImage> plain = StepThrough(Preloading::Off);
    const std::vector<QImage> preloaded = StepThrough(Preloading::Ready);
    const std::vector<QImage> racing = StepThrough(Preloading::Racing);  // steps come during the decodes
    ASSERT_EQ(plain.size(), std::size_t(2 * Steps + 1));
    for (std::size_t i = 0; i < plain.size(); ++i) {
        EXPECT_FALSE(plain[i].isNull());
        EXPECT_TRUE(preloaded[i] == plain[i]) << "step " << i;
        EXPECT_TRUE(racing[i] == plain[i]) << "step " << i;
    }
    EXPECT_EQ(Errors(), 0);
}

INSTANTIATE_TEST_SUITE_P(EveryMode, SamePixels,
                         ::testing::Values(PixelCase{1, false}, PixelCase{1, true}, PixelCase{2, false},
                                           PixelCase{2, true}, PixelCase{3, false}, PixelCase{3, true}),
                         [](const ::testing::TestParamInfo<PixelCase>& info) {
                             return "Zoom" + std::to_string(info.param.zoomMode) +
                                    (info.param.highQuality ? "HighQuality" : "Plain");
                         });

// Two photos ahead in the direction of the last step and one behind, across
// months and years; a step back turns the direction round.
TEST_F(PreloadedSteps, FollowTheDirectionOfTravelInTheAlbumOrder)
{
    StartIn(3);
    Settle();
    // At the album's start the step back goes round to its end.
    EXPECT_EQ(Held(), (Names{"2003\\11\\001.jpg", "2003\\11\\002.jpg", "2003\\12\\001.jpg", "2004\\01\\002.jpg"}));

    F_info->B_suivClick();
    Settle();
    F_info->B_suivClick();
    Settle();
    EXPECT_EQ(Held(), (Names{"2003\\11\\002.jpg", "2003\\12\\001.jpg", "2004\\01\\001.jpg", "2004\\01\\002.jpg"}));

    F_info->B_precClick();
    Settle();
    EXPECT_EQ(Held(), (Names{"2003\\11\\001.jpg", "2003\\11\\002.jpg", "2003\\12\\001.jpg", "2004\\01\\002.jpg"}));
    F_info->B_precClick();
    Settle();
    EXPECT_EQ(Held(), (Names{"2003\\11\\001.jpg", "2003\\11\\002.jpg", "2004\\01\\001.jpg", "2004\\01\\002.jpg"}));
}

// Nothing around the shown photo decodes before the photo is painted.
TEST_F(PreloadedSteps, TheLookAheadStartsOnceTheShownPhotoIsPainted)
{
    StartIn(3);
    Settle();
    F_info->B_suivClick();
    F_princ->Preload->WaitIdle();
    EXPECT_EQ(Held().size(), 3u);  // the shown photo and the two held before
    Settle();
    EXPECT_EQ(Held().size(), 4u);
}

TEST_F(PreloadedSteps, APhotoReplacedAfterItsPreloadIsDecodedAfresh)
{
    StartIn(3);
    F_princ->Preload->WaitIdle();
    WriteFile(Album / "2003/11/new.jpg", EncodeJpeg(320, 240, 0xFF0000));
    std::rename((Album / "2003/11/new.jpg").c_str(), (Album / "2003/11/002.jpg").c_str());
    F_info->B_suivClick();
    EXPECT_FALSE(F_princ->JpegCourant->Decoded());
    const QRgb centre = Screen().pixel(160, 120);
    EXPECT_GT(qRed(centre), 240);
    EXPECT_LT(qGreen(centre), 16);
}

TEST_F(PreloadedSteps, APhotoWhosePreloadFailedIsReportedOnceAsBefore)
{
    WriteFile(Album / "2003/11/002.jpg", "ceci n'est pas une photo");
    StartIn(3);
    F_princ->Preload->WaitIdle();
    F_info->B_suivClick();
    Screen();
    QCoreApplication::processEvents();
    Screen();
    QCoreApplication::processEvents();
    ASSERT_EQ(Errors(), 1);
    EXPECT_EQ(Dialogs.Log.back().Text, "Error reading JPEG from file \"2003/11/002.jpg\"");
    F_princ->Preload->WaitIdle();
    F_info->B_suivClick();
    Screen();
    QCoreApplication::processEvents();
    EXPECT_EQ(Errors(), 1);
    EXPECT_TRUE(F_princ->JpegCourant->Decoded());
}

}  // namespace
