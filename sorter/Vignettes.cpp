#include "sorter/Vignettes.h"

#include "imaging/IJpeg.h"
#include "platform/Files.h"

#include <algorithm>
#include <exception>
#include <sys/stat.h>
#include <thread>

bool TVignettes::Identifie(const std::string& natif, TIdentite& identite)
{
    struct stat st;
    if (::stat(natif.c_str(), &st) != 0 || !S_ISREG(st.st_mode))
        return false;
    identite = {std::uint64_t(st.st_dev), std::uint64_t(st.st_ino), std::uint64_t(st.st_size),
                std::int64_t(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec,
                std::int64_t(st.st_ctim.tv_sec) * 1000000000 + st.st_ctim.tv_nsec};
    return true;
}

std::unique_ptr<TGraphic> TVignettes::Cherche(const AnsiString& chemin)
{
    const std::string natif = NativePath(chemin);
    const auto gardee = Gardees_.find(natif);
    if (gardee == Gardees_.end())
        return nullptr;
    TIdentite identite;
    if (!Identifie(natif, identite) || !(identite == gardee->second.Identite)) {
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
    const std::string natif = NativePath(chemin);
    TVignette vignette;
    if (!Identifie(natif, vignette.Identite))
        return;
    vignette.Image = image.Create();
    vignette.Image->Assign(&image);
    vignette.Usage = ++Horloge_;
    Gardees_[natif] = std::move(vignette);
    if (Gardees_.size() > Max) {
        const auto ancienne = std::min_element(Gardees_.begin(), Gardees_.end(), [](const auto& a, const auto& b) {
            return a.second.Usage < b.second.Usage;
        });
        Gardees_.erase(ancienne);
    }
}

std::vector<bool> DecodeEnParallele(const std::vector<TIJpeg*>& images)
{
    std::vector<char> reussi(images.size(), 0);
    std::vector<std::thread> threads;
    threads.reserve(images.size());
    for (std::size_t i = 0; i < images.size(); ++i)
        threads.emplace_back([&, i] {
            try {
                images[i]->Decode();
                reussi[i] = 1;
            } catch (const std::exception&) {
            }
        });
    for (std::thread& t : threads)
        t.join();
    return {reussi.begin(), reussi.end()};
}
