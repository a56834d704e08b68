// The strip's kept pictures: handed back only while their file is the same
// and photos are turned as when they were kept.

#include "imaging/IJpeg.h"
#include "sorter/Vignettes.h"
#include "AutoOrientation.h"
#include "FixtureAlbum.h"
#include "TempDir.h"

#include <gtest/gtest.h>

namespace {

TEST(Vignettes, APictureKeptTurnedIsNotHandedBackOnceTurningIsOff)
{
    TempDir dir;
    const std::string path = dir.File("001.jpg", OrientedJpeg(MarkedCorners(48, 32, 16, 6), 6));
    TVignettes vignettes;
    {
        const TAutoOrientationScope on(true);
        TIJpeg jpeg;
        jpeg.LoadFromFile(path);
        jpeg.Decode();
        vignettes.Garde(path, jpeg);
        const std::unique_ptr<TGraphic> kept = vignettes.Cherche(path);
        ASSERT_NE(kept, nullptr);
        EXPECT_EQ(kept->GetWidth(), 48);
    }
    const TAutoOrientationScope off(false);
    EXPECT_EQ(vignettes.Cherche(path), nullptr);
}

}  // namespace
