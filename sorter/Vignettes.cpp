#include "sorter/Vignettes.h"

#include "imaging/IJpeg.h"
#include "imaging/TaskPool.h"
#include "platform/Files.h"

#include <algorithm>
#include <exception>

std::unique_ptr<TGraphic> TVignettes::Cherche(const AnsiString& chemin)
{
    const TNativePath natif = NativePath(chemin);
    const auto gardee = Gardees_.find(natif);
    if (gardee == Gardees_.end())
        return nullptr;
    if (IdentifyFile(chemin) != gardee->second.Identite || gardee->second.Tournee != TIJpeg::AutoOrientation()) {
        Gardees_.erase(gardee);
        return nullptr;
    }
    gardee->second.Usage = ++Horloge_;
    std::unique_ptr<TGraphic> copie = gardee->second.Image->Create();
    copie->Assign(gardee->second.Image.get());
    return copie;
}

void TVignettes::Garde(const AnsiString& chemin, const TGraphic& image)
{
    const std::optional<TFileIdentity> identite = IdentifyFile(chemin);
    if (!identite)
        return;
    TVignette vignette;
    vignette.Identite = *identite;
    vignette.Tournee = TIJpeg::AutoOrientation();
    vignette.Image = image.Create();
    vignette.Image->Assign(&image);
    vignette.Usage = ++Horloge_;
    Gardees_[NativePath(chemin)] = std::move(vignette);
    if (Gardees_.size() > Max) {
        const auto ancienne = std::min_element(Gardees_.begin(), Gardees_.end(), [](const auto& a, const auto& b) {
            return a.second.Usage < b.second.Usage;
        });
        Gardees_.erase(ancienne);
    }
}

std::vector<bool> DecodeEnParallele(const std::vector<TIJpeg*>& images)
{
    // A decode may run its own stripes on the pool: a nested job never
    // waits for a part that no thread has taken.
    std::vector<char> reussi(images.size(), 0);
    TTaskPool::Shared().Run(int(images.size()), [&](int i) {
        try {
            images[std::size_t(i)]->Decode();
            reussi[std::size_t(i)] = 1;
        } catch (const std::exception&) {
            // Its false place in the result says it: the strip leaves the slot empty.
        }
    });
    return {reussi.begin(), reussi.end()};
}
