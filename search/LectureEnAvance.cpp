#include "search/LectureEnAvance.h"

namespace {

// Comments (and their bytes) handed over before the reader waits for the
// rebuild to take some, and how many the rebuild waits for at once: each
// wait and each wake-up costs a system call, which must not come with every
// comment.
constexpr std::size_t Capacite = 2048;
constexpr std::size_t CapaciteOctets = std::size_t(8) << 20;
constexpr std::size_t Lot = 256;

// Raised inside the reading to end it once nobody takes what it reads.
struct TArret {};

}  // namespace

TLectureEnAvance::TLectureEnAvance(std::function<void(const TRemise&)> lit)
    : Fil_([this, lit = std::move(lit)] { Lit(lit); })
{
}

TLectureEnAvance::~TLectureEnAvance()
{
    {
        std::lock_guard verrou(Verrou_);
        Arret_ = true;
    }
    PlaceLibre_.notify_one();
    Fil_.join();
}

void TLectureEnAvance::Lit(const std::function<void(const TRemise&)>& lit)
{
    std::exception_ptr erreur;
    try {
        lit([this](TCommentaireLu&& lu) { Remet(std::move(lu)); });
    } catch (const TArret&) {
    } catch (...) {
        erreur = std::current_exception();
    }
    {
        std::lock_guard verrou(Verrou_);
        Erreur_ = erreur;
        Fini_ = true;
    }
    PretsAPrendre_.notify_one();
}

bool TLectureEnAvance::Plein() const
{
    return Remis_.size() >= Capacite || OctetsRemis_ >= CapaciteOctets;
}

void TLectureEnAvance::Remet(TCommentaireLu&& lu)
{
    std::unique_lock verrou(Verrou_);
    if (Plein() && !Arret_) {
        LecteurAttend_ = true;
        if (PreneurAttend_)
            PretsAPrendre_.notify_one();
        PlaceLibre_.wait(verrou, [&] { return Arret_ || !Plein(); });
        LecteurAttend_ = false;
    }
    if (Arret_)
        throw TArret();
    OctetsRemis_ += lu.Texte.size();
    Remis_.push_back(std::move(lu));
    if (PreneurAttend_ && Remis_.size() >= Lot) {
        verrou.unlock();
        PretsAPrendre_.notify_one();
    }
}

void TLectureEnAvance::Prend()
{
    std::unique_lock verrou(Verrou_);
    // A batch, or all there is once the reader waits for room or is done.
    const auto prets = [&] { return Fini_ || (!Remis_.empty() && (LecteurAttend_ || Remis_.size() >= Lot)); };
    if (!prets()) {
        PreneurAttend_ = true;
        PretsAPrendre_.wait(verrou, prets);
        PreneurAttend_ = false;
    }
    Pris_.clear();
    Pris_.swap(Remis_);
    OctetsRemis_ = 0;
    Suivant_ = 0;
    if (Pris_.empty() && Erreur_)
        std::rethrow_exception(std::exchange(Erreur_, nullptr));
    const bool reveille = LecteurAttend_;
    verrou.unlock();
    if (reveille)
        PlaceLibre_.notify_one();
}

std::optional<TCommentaireLu> TLectureEnAvance::Suivant()
{
    if (Suivant_ == Pris_.size())
        Prend();
    if (Suivant_ == Pris_.size())
        return std::nullopt;
    return std::move(Pris_[Suivant_++]);
}
