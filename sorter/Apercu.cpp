#include "sorter/Apercu.h"

#include "imaging/IJpeg.h"
#include "imaging/JpegDisplay.h"
#include "platform/Files.h"

#include <algorithm>

namespace {

char Plie(char c)
{
    if (c >= 'a' && c <= 'z')
        return char(c - 'a' + 'A');
    return c == '\\' ? '/' : c;
}

}  // namespace

bool MemeTexteAscii(const AnsiString& a, const AnsiString& b)
{
    return a.size() == b.size() &&
           std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) { return Plie(x) == Plie(y); });
}

void TApercu::Designe(const AnsiString& repertoire, const AnsiString& fichier)
{
    Repertoire = repertoire;
    Fichier = fichier;
    FichierInfo = ChangeFileExt(fichier, ".txt");
}

bool TApercu::MemePhoto(const TApercu& autre) const
{
    return MemeTexteAscii(Repertoire, autre.Repertoire) && MemeTexteAscii(Fichier, autre.Fichier);
}

TTailleImage Ajuste(int w, int h, int boite)
{
    if (w <= 0 || h <= 0)
        return {};
    const float f = float(std::min((long double)boite / w, (long double)boite / h));
    TTailleImage taille;
    taille.Hauteur = int((long double)h * f);
    taille.Largeur = int((long double)w * f);
    return taille;
}

void ChoisitEchelle(TGraphic& graphic, bool grande)
{
    auto* jpeg = dynamic_cast<TIJpeg*>(&graphic);
    if (!jpeg)
        return;
    ApplyDisplay(*jpeg,
                 {.Scale = std::uint8_t(grande ? 1 : 3), .Fast = !grande, .Progressive = grande && jpeg->Progressive});
}
