#include "sorter/ui/Bande.h"

#include "imaging/IJpeg.h"
#include "platform/Dialogs.h"
#include "platform/Exceptions.h"
#include "platform/ui/Image.h"
#include "sorter/Trieur.h"

void Charge(const TApercu& photo, TImage& image, bool grande)
{
    try {
        image.Picture().LoadFromFile(photo.Chemin());
        if (TGraphic* graphic = image.Picture().Graphic())
            ChoisitEchelle(*graphic, grande);
    } catch (const EInvalidGraphic&) {
        image.Picture().SetGraphic(nullptr);
    } catch (const EFOpenError&) {
        Dialogs().ShowMessage(QStringLiteral("Plus de photos"));
    }
}

void Ajuste(TImage& image, bool grande)
{
    const TTailleImage taille =
        Ajuste(image.Picture().Width(), image.Picture().Height(), grande ? BoiteGrande : BoiteVignette);
    if (taille.Largeur <= 0 || taille.Hauteur <= 0)
        image.Picture().SetGraphic(nullptr);
    image.resize(taille.Largeur, taille.Hauteur);
}

void Affiche(const TApercu& photo, TImage& image, bool grande)
{
    Charge(photo, image, grande);
    Ajuste(image, grande);
}

void TBande::Remplit(const TTrieur& trieur, int p)
{
    std::vector<TIJpeg*> aDecoder;
    std::vector<std::size_t> places;
    for (std::size_t k = 0; k < Images_.size(); ++k) {
        TImage& image = *Images_[k];
        const int e = p + int(k);
        if (e > trieur.Nombre()) {
            image.Picture().SetGraphic(nullptr);
            continue;
        }
        const TApercu& photo = trieur.Photo(e);
        if (const std::unique_ptr<TGraphic> gardee = Vignettes_.Cherche(photo.Chemin())) {
            image.Picture().SetGraphic(gardee.get());
            continue;
        }
        Charge(photo, image, false);
        auto* jpeg = dynamic_cast<TIJpeg*>(image.Picture().Graphic());
        if (jpeg && !jpeg->Decoded() && jpeg->GetWidth() > 0 && jpeg->GetHeight() > 0) {
            aDecoder.push_back(jpeg);
            places.push_back(k);
        }
    }
    const std::vector<bool> decodees = DecodeEnParallele(aDecoder);
    for (std::size_t i = 0; i < aDecoder.size(); ++i) {
        TImage& image = *Images_[places[i]];
        if (decodees[i])
            Vignettes_.Garde(trieur.Photo(p + int(places[i])).Chemin(), *aDecoder[i]);
        else
            image.Picture().SetGraphic(nullptr);  // unreadable: the slot stays empty
    }
    for (TImage* image : Images_)
        Ajuste(*image, false);
}
