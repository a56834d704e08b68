// The month model: references and their comment names, the same-photo
// rule, the list operations and the place command, the picture sizes of
// the strip and the preview, and the inbox time stamp.

#include "FixtureAlbum.h"
#include "TempDir.h"

#include "imaging/IJpeg.h"
#include "platform/Graphics.h"
#include "sorter/Apercu.h"
#include "sorter/Horodatage.h"
#include "sorter/Trieur.h"

#include <gtest/gtest.h>

namespace {

const AnsiString Mois = "/album\\2004\\03\\";
const AnsiString Boite = "/album/A_Trier/";

// The file names of the list, joined: "A B C".
std::string Noms(const TTrieur& t)
{
    std::string out;
    for (int i = 1; i <= t.Nombre(); ++i)
        out += (i > 1 ? " " : "") + t.Photo(i).Fichier;
    return out;
}

TTrieur Liste(const std::vector<AnsiString>& noms)
{
    TTrieur t;
    for (const AnsiString& nom : noms)
        t.Ajoute(Mois, nom);
    return t;
}

TEST(Apercu, CommentNameFollowsThePhotoName)
{
    const struct {
        AnsiString fichier, info;
    } cases[] = {{"003.jpg", "003.txt"},
                 {"DSC01234.JPG", "DSC01234.txt"},
                 {"photo", "photo.txt"},
                 {"a.b.jpg", "a.b.txt"},
                 {"l'\xE9t\xE9 2004.jpg", "l'\xE9t\xE9 2004.txt"}};
    for (const auto& c : cases) {
        TTrieur t;
        t.Ajoute(Mois, c.fichier);
        EXPECT_EQ(t.Photo(1).FichierInfo, c.info) << c.fichier;
        t.ChoisitCourante(Mois, c.fichier);
        EXPECT_EQ(t.Courante.FichierInfo, c.info) << c.fichier;
        EXPECT_EQ(t.Photo(1).CheminInfo(), Mois + c.info);
    }
}

TEST(Apercu, SamePhotoFoldsOnlyAsciiLetters)
{
    const struct {
        AnsiString rep1, fichier1, rep2, fichier2;
        bool meme;
    } cases[] = {
        {"/album\\2004\\03\\", "001.jpg", "/ALBUM\\2004\\03\\", "001.JPG", true},
        {"/album\\2004\\03\\", "001.jpg", "/album/2004/03/", "001.jpg", true},  // one delimiter, two spellings
        {"/album\\No\xEBl\\", "a.jpg", "/album\\NO\xCBL\\", "a.jpg", false},    // ë and Ë differ
        {"/album\\2004\\03\\", "001.jpg", "/album\\A_Trier\\", "001.jpg", false},
        {"/album\\2004\\03\\", "001.jpg", "/album\\2004\\03\\", "001.jpg ", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(TApercu(c.rep1, c.fichier1).MemePhoto(TApercu(c.rep2, c.fichier2)), c.meme)
            << c.rep1 << c.fichier1 << " / " << c.rep2 << c.fichier2;
}

TEST(Trieur, ChercheCouranteFindsTheFirstEntryOfTheSamePhoto)
{
    TTrieur t;
    t.Ajoute(Boite, "001.jpg");
    t.Ajoute(Mois, "001.jpg");
    t.Ajoute(Mois, "002.jpg");
    EXPECT_EQ(t.ChercheCourante(), 0);  // nothing chosen yet
    t.ChoisitCourante("/ALBUM\\2004\\03\\", "001.jpg");
    EXPECT_EQ(t.ChercheCourante(), 2);
    t.ChoisitCourante(Boite, "001.JPG");
    EXPECT_EQ(t.ChercheCourante(), 1);
    t.ChoisitCourante(Mois, "003.jpg");
    EXPECT_EQ(t.ChercheCourante(), 0);
    EXPECT_EQ(t.PosCourante, 0);  // the search sets nothing
}

TEST(Trieur, RetireRemovesARangeAndCloses)
{
    const struct {
        int premier, dernier;
        std::string reste;
    } cases[] = {{2, 3, "A D E"}, {1, 1, "B C D E"}, {5, 5, "A B C D"}, {1, 5, ""}, {3, 3, "A B D E"}};
    for (const auto& c : cases) {
        TTrieur t = Liste({"A", "B", "C", "D", "E"});
        t.Retire(c.premier, c.dernier);
        EXPECT_EQ(Noms(t), c.reste) << c.premier << "-" << c.dernier;
        EXPECT_EQ(t.Nombre(), 5 - (c.dernier - c.premier + 1));
    }
    TTrieur vide;
    vide.Retire(1, 1);
    EXPECT_EQ(vide.Nombre(), 0);
}

TEST(Trieur, PlacePutsTheCurrentPhotoBeforeTheSlotsEntry)
{
    // The scroll position is 1, so slot N shows entry N and T = N; a
    // position of Nombre + 1 puts T past the end.
    const struct {
        const char* what;
        AnsiString courante;
        AnsiString rep;
        int posCourante;
        int t;
        std::string ordre;
        int pos;
    } cases[] = {
        {"D into slot 2", "D", Mois, 4, 2, "A D B C E", 2},
        {"B into slot 4", "B", Mois, 2, 4, "A C B D E", 3},
        {"an inbox photo into slot 1", "X", Boite, 0, 1, "X A B C D E", 1},
        {"past the end", "B", Mois, 2, 6, "A C D E B", 5},
        {"an inbox photo past the end", "X", Boite, 0, 6, "A B C D E X", 6},
        {"into its own slot", "C", Mois, 3, 3, "A B C D E", 3},
        {"just below itself", "C", Mois, 3, 4, "A B C D E", 3},
        {"position unknown, found in the list", "D", Mois, 0, 1, "D A B C E", 1},
    };
    for (const auto& c : cases) {
        TTrieur t = Liste({"A", "B", "C", "D", "E"});
        t.ChoisitCourante(c.rep, c.courante);
        t.PosCourante = std::uint16_t(c.posCourante);
        EXPECT_TRUE(t.Place(c.t));
        EXPECT_EQ(Noms(t), c.ordre) << c.what;
        EXPECT_EQ(t.PosCourante, c.pos) << c.what;
        EXPECT_TRUE(t.Photo(t.PosCourante).MemePhoto(t.Courante)) << c.what;
    }
}

TEST(Trieur, HoldsAtMost65535Entries)
{
    TTrieur t;
    for (int i = 0; i < 65535; ++i)
        ASSERT_TRUE(t.Ajoute(Mois, "p.jpg"));
    EXPECT_EQ(t.Nombre(), 65535);
    EXPECT_FALSE(t.Ajoute(Mois, "q.jpg"));
    EXPECT_EQ(t.Nombre(), 65535);
    t.ChoisitCourante(Boite, "x.jpg");
    EXPECT_FALSE(t.Place(1));  // a photo from elsewhere does not fit
    EXPECT_EQ(t.Photo(1).Fichier, "p.jpg");
    t.ChoisitCourante(Mois, "p.jpg");
    EXPECT_TRUE(t.Place(65536));  // one of the list still moves
    EXPECT_EQ(t.Nombre(), 65535);
}

// The sizes of the strip slot and of the preview for photos of the given
// size, through the decode scale that each sets.
TEST(Ajuste, FitsTheScaledPictureInItsBox)
{
    const struct {
        int w, h;
        TTailleImage vignette, grande;
    } cases[] = {
        {640, 480, {80, 60}, {320, 240}},
        {4000, 3000, {79, 59}, {319, 239}},  // f = 0.16 stored as 0.1599999964
        {400, 300, {80, 60}, {320, 240}},    // smaller than the box: enlarged
        {480, 640, {60, 80}, {240, 320}},
    };
    TempDir dir;
    for (const auto& c : cases) {
        const std::string file = dir / (std::to_string(c.w) + "x" + std::to_string(c.h) + ".jpg");
        WriteFile(file, EncodeJpeg(c.w, c.h, 0x336699));
        for (const bool grande : {false, true}) {
            TPicture picture;
            picture.LoadFromFile(Utf8ToAnsi(file));
            ChoisitEchelle(*picture.Graphic(), grande);
            const auto* jpeg = dynamic_cast<const TIJpeg*>(picture.Graphic());
            ASSERT_NE(jpeg, nullptr);
            EXPECT_EQ(jpeg->Scale(), grande ? 1 : 3);
            EXPECT_EQ(jpeg->FastDisplay, !grande);
            EXPECT_EQ(Ajuste(picture.Width(), picture.Height(), grande ? BoiteGrande : BoiteVignette),
                      grande ? c.grande : c.vignette)
                << c.w << "x" << c.h << (grande ? " preview" : " slot");
        }
    }
    EXPECT_EQ(Ajuste(0, 0, BoiteVignette), TTailleImage{});
    EXPECT_EQ(Ajuste(50, 0, BoiteGrande), TTailleImage{});
}

TEST(Ajuste, NonJpegPicturesKeepTheirSize)
{
    TBitmap bitmap;
    bitmap.SetSize(200, 100);
    ChoisitEchelle(bitmap, false);
    EXPECT_EQ(bitmap.GetWidth(), 200);
    EXPECT_EQ(Ajuste(200, 100, BoiteVignette), (TTailleImage{80, 40}));
}

TEST(Horodatage, FieldsArePaddedWithSpaces)
{
    const struct {
        TInstant instant;
        AnsiString texte;
    } cases[] = {
        {{2004, 3, 9, 8, 5, 7, 42}, "2004 3 9 8 5 7 42"},
        {{2010, 12, 31, 23, 59, 59, 999}, "20101231235959999"},
        {{2004, 3, 9, 8, 5, 7, 0}, "2004 3 9 8 5 7  0"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Horodatage(c.instant), c.texte);
    // Byte order follows time order: a space sorts before every digit.
    EXPECT_LT(Horodatage({2004, 3, 9, 8, 5, 7, 42}), Horodatage({2004, 10, 1, 0, 0, 0, 0}));
    const TInstant now = Maintenant();
    EXPECT_GE(now.Annee, 2024);
    EXPECT_EQ(Horodatage(now).size(), 17u);
}

}  // namespace
