#include "search/IndexationParallele.h"

namespace {

// Comments (and their bytes) handed over before the scan waits for the
// indexing to take some, and how many the indexing waits for at once: each
// wait and each wake-up costs a system call, which must not come with every
// comment.
constexpr std::size_t Capacite = 2048;
constexpr std::size_t CapaciteOctets = std::size_t(8) << 20;
constexpr std::size_t Lot = 256;

}  // namespace

void TIndexationParallele::TLot::Ajoute(std::string_view chemin, std::string_view texte)
{
    Places.push_back({Octets.size(), chemin.size(), texte.size()});
    Octets.append(chemin).append(texte);
}

void TIndexationParallele::TLot::Vide()
{
    Octets.clear();
    Places.clear();
}

TIndexationParallele::TIndexationParallele(TIndexe indexe)
    : Indexe_(std::move(indexe)), Fil_([this] { Indexe(); })
{
}

TIndexationParallele::~TIndexationParallele()
{
    {
        std::lock_guard verrou(Verrou_);
        Abandon_ = true;
    }
    PretsAPrendre_.notify_one();
    Fil_.join();
}

void TIndexationParallele::Remet(std::string_view chemin, std::string_view texte)
{
    std::unique_lock verrou(Verrou_);
    if (Plein() && !Fini_) {
        ScanAttend_ = true;
        if (IndexeurAttend_)
            PretsAPrendre_.notify_one();
        PlaceLibre_.wait(verrou, [&] { return Fini_ || !Plein(); });
        ScanAttend_ = false;
    }
    if (Erreur_)
        std::rethrow_exception(Erreur_);
    Remis_.Ajoute(chemin, texte);
    if (IndexeurAttend_ && Remis_.Places.size() >= Lot) {
        verrou.unlock();
        PretsAPrendre_.notify_one();
    }
}

void TIndexationParallele::Termine()
{
    std::unique_lock verrou(Verrou_);
    Dernier_ = true;
    PretsAPrendre_.notify_one();
    PlaceLibre_.wait(verrou, [&] { return Fini_; });
    if (Erreur_)
        std::rethrow_exception(Erreur_);
}

void TIndexationParallele::Indexe()
{
    std::exception_ptr erreur;
    try {
        while (Prend()) {
            const std::string_view octets = Pris_.Octets;
            for (const TLot::TPlace& p : Pris_.Places)
                Indexe_(octets.substr(p.Debut, p.Chemin), octets.substr(p.Debut + p.Chemin, p.Texte));
        }
    } catch (...) {
        erreur = std::current_exception();
    }
    {
        std::lock_guard verrou(Verrou_);
        Erreur_ = erreur;
        Fini_ = true;
    }
    PlaceLibre_.notify_one();
}

bool TIndexationParallele::Plein() const
{
    return Remis_.Places.size() >= Capacite || Remis_.Octets.size() >= CapaciteOctets;
}

bool TIndexationParallele::Prend()
{
    Pris_.Vide();
    std::unique_lock verrou(Verrou_);
    // A batch, or all there is once the scan waits for room or is done.
    const auto prets = [&] {
        return Abandon_ || Dernier_ || Remis_.Places.size() >= Lot || (ScanAttend_ && !Remis_.Places.empty());
    };
    if (!prets()) {
        IndexeurAttend_ = true;
        PretsAPrendre_.wait(verrou, prets);
        IndexeurAttend_ = false;
    }
    if (Abandon_ || Remis_.Places.empty())
        return false;
    std::swap(Pris_, Remis_);
    const bool reveille = ScanAttend_;
    verrou.unlock();
    if (reveille)
        PlaceLibre_.notify_one();
    return true;
}
