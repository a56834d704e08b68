// A portrait photo stored on its side with an EXIF orientation, in the main
// window: the view in each mode, the print, the copy, and the switch that
// shows the stored pixels instead.

#include "AutoOrientation.h"
#include "FixtureAlbum.h"
#include "ScriptedClipboard.h"
#include "ScriptedPrinter.h"
#include "StartUpFixture.h"
#include "TempDir.h"

#include "app/Preload.h"
#include "app/ui/U_info.h"
#include "app/ui/U_princ.h"
#include "imaging/IJpeg.h"
#include "platform/ui/Image.h"

#include <QAction>
#include <QCoreApplication>
#include <QImage>
#include <QMenu>

namespace {

// 4000 x 3000 as stored, 3000 x 4000 once turned by orientation 6.
constexpr int kUprightWidth = 3000;
constexpr int kUprightHeight = 4000;

const QImage& Stored()
{
    static const QImage stored = MarkedCorners(kUprightWidth, kUprightHeight, 256, 6);
    return stored;
}

const std::string& Tagged()
{
    static const std::string jpeg = OrientedJpeg(Stored(), 6);
    return jpeg;
}

class Oriented : public StartUpFixture {
protected:
    // The album's one photo is the tagged one, shown at start in a 727 x
    // 514 window in the zoom mode given, with the switch as stored.
    void StartOnTagged(int zoomMode, std::optional<bool> rotation = std::nullopt)
    {
        WriteFile(Album / "2004/05/001.jpg", Tagged());
        TRegistry& s = Settings();
        s.WriteInteger("PrWSi", 0);
        s.WriteInteger("PrTop", 0);
        s.WriteInteger("PrLeft", 0);
        s.WriteInteger("PrWidth", 727);
        s.WriteInteger("PrHeight", 514);
        s.WriteInteger("PrZoom", zoomMode);
        if (rotation)
            s.WriteBool("PrRotation", *rotation);
        SetLastPhoto(0, 0, 0);
        ASSERT_TRUE(Start());
    }

    static QSize View() { return F_princ->I_Photo->size(); }
    static TGraphic* Shown() { return F_princ->I_Photo->Picture().Graphic(); }

    // What "Co&pier" puts on the clipboard.
    static QImage Copied()
    {
        ScriptedClipboard clipboard;
        F_princ->Copier1->trigger();
        return clipboard.Image.convertToFormat(QImage::Format_RGB888);
    }

    static QStringList Printed()
    {
        ScriptedPrinter printer;
        printer.PortraitPage = {480, 660};
        F_princ->Imprimer1Click();
        return printer.Log;
    }

    // Loads of other tests in this program start with the switch on.
    TAutoOrientationScope Restore_{true};
};

struct ModeCase {
    int Mode;
    QSize View;
};

class OrientedLayout : public Oriented, public ::testing::WithParamInterface<ModeCase> {};

// "Meilleur": s = min(727 / 3000, (514 - 55) / 4000); "1:1": the photo's
// own size, upright.
TEST_P(OrientedLayout, LaysOutThePhotoUpright)
{
    StartOnTagged(GetParam().Mode);
    EXPECT_EQ(View(), GetParam().View);
    ASSERT_NE(Shown(), nullptr);
    EXPECT_EQ(QSize(Shown()->GetWidth(), Shown()->GetHeight()), QSize(kUprightWidth, kUprightHeight));
}

INSTANTIATE_TEST_SUITE_P(Modes, OrientedLayout,
                         ::testing::Values(ModeCase{2, {344, 458}}, ModeCase{1, {kUprightWidth, kUprightHeight}}));

// "Zoom +" enlarges the upright size; high quality resamples the upright
// pixels to the view's size.
TEST_F(Oriented, ZoomStepAndHighQualityWorkOnTheUprightPhoto)
{
    StartOnTagged(2);
    F_princ->HauteQualite->trigger();
    ASSERT_NE(Shown(), nullptr);
    EXPECT_EQ(QSize(Shown()->GetWidth(), Shown()->GetHeight()), QSize(344, 458));
    const QImage resampled = Copied();
    EXPECT_GT(resampled.pixelColor(5, 5).red(), 200);
    EXPECT_GT(resampled.pixelColor(resampled.width() - 5, 5).green(), 160);
    F_princ->HauteQualite->trigger();
    F_princ->ZoomPlus->trigger();
    EXPECT_EQ(View(), QSize(3300, 4400));
}

TEST_F(Oriented, PrintsInPortraitAndCopiesTheUprightPicture)
{
    StartOnTagged(3);
    EXPECT_EQ(View(), QSize(344, 458));
    Dialogs.PrintAnswers.push_back(true);
    // s = min(480 / 3000, 660 / 4000) = 0.16, just below as a 32-bit float.
    EXPECT_EQ(Printed(), (QStringList{"portrait", "begin", "draw 479 x 639 at 0, 0", "end"}));
    const QImage copied = Copied();
    ASSERT_EQ(copied.size(), QSize(kUprightWidth, kUprightHeight));
    EXPECT_GT(copied.pixelColor(10, 10).red(), 200);  // the mark, top left
    EXPECT_GT(copied.pixelColor(kUprightWidth - 10, 10).green(), 160);
    EXPECT_EQ(ReadFile(Album / "2004/05/001.jpg"), Tagged());  // the photo is never written
}

// Off, the view, the print and the copy are those of the stored pixels, to
// the byte those of the same photo without its tag.
TEST_F(Oriented, OffShowsTheStoredPixels)
{
    StartOnTagged(3, false);
    EXPECT_FALSE(F_princ->RotationAuto->isChecked());
    EXPECT_EQ(View(), QSize(611, 458));
    Dialogs.PrintAnswers.push_back(true);
    EXPECT_EQ(Printed(), (QStringList{"landscape", "begin", "draw 639 x 479 at 0, 0", "end"}));

    TempDir plain;
    TIJpeg untagged;
    untagged.LoadFromFile(plain.File("plain.jpg", EncodeJpeg(Stored(), 95)));
    TBitmap decoded;
    decoded.SetSizeForWriting(untagged.GetWidth(), untagged.GetHeight());
    decoded.Canvas().Draw(0, 0, untagged);
    EXPECT_TRUE(Copied() == decoded.Image().convertToFormat(QImage::Format_RGB888));
}

TEST_F(Oriented, TheMenuItemSwitchesTheShownPhotoAndIsKept)
{
    StartOnTagged(3);
    EXPECT_EQ(F_princ->RotationAuto->text(), "Rotation &automatique");
    EXPECT_TRUE(F_princ->Fenetre->actions().contains(F_princ->RotationAuto));
    EXPECT_TRUE(F_princ->RotationAuto->isCheckable());
    EXPECT_TRUE(F_princ->RotationAuto->isChecked());
    F_princ->RotationAuto->trigger();
    EXPECT_FALSE(F_princ->RotationAuto->isChecked());
    EXPECT_EQ(View(), QSize(611, 458));
    EXPECT_EQ(Copied().size(), QSize(4000, 3000));
    EXPECT_FALSE(Settings().ReadBool("PrRotation"));
    F_princ->RotationAuto->trigger();
    EXPECT_EQ(View(), QSize(344, 458));
    EXPECT_EQ(Copied().size(), QSize(kUprightWidth, kUprightHeight));
    EXPECT_TRUE(Settings().ReadBool("PrRotation"));
    EXPECT_TRUE(Dialogs.Log.empty());
}

// A neighbour decoded ahead comes turned; after the switch the photos
// decoded ahead the other way are not handed over. Turned by 180 degrees,
// the photo keeps its size, so only its pixels tell.
TEST_F(Oriented, NeighboursDecodedAheadFollowTheSwitch)
{
    FixtureAlbum album(Album.Path());
    album.AddPhoto("2004/05/001", 64, 48);
    album.AddOrientedPhoto("2004/05/002", MarkedCorners(300, 200, 32, 3), 3);
    SetLastPhoto(0, 0, 0);
    ASSERT_TRUE(Start());
    // The photo stepped to comes decoded by the preload, ahead or at once.
    const auto step = [](bool marked) {
        F_princ->Preload->WaitIdle();
        F_info->B_suivClick();
        EXPECT_TRUE(F_princ->JpegCourant->Decoded());
        const QImage screen = F_princ->I_Photo->grab().toImage();
        ASSERT_EQ(screen.size(), QSize(300, 200));
        EXPECT_EQ(screen.pixelColor(4, 4).red() > 200, marked);
    };
    step(true);
    F_info->B_precClick();
    F_princ->Preload->WaitIdle();
    F_princ->RotationAuto->trigger();  // off, while 002 is held turned
    step(false);
    F_info->B_precClick();
    step(false);
    EXPECT_TRUE(Dialogs.Log.empty());
}

}  // namespace
