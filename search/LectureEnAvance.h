#pragma once
// Comment files read on a thread of their own and handed over in order to
// the rebuild that indexes them, so that indexing one comment overlaps the
// reading of the next ones. The reading stays one file after another, as a
// plain scan would do it.

#include "platform/Text.h"

#include <condition_variable>
#include <exception>
#include <functional>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

struct TCommentaireLu {
    AnsiString Chemin;  // the photo's path in base.alb
    AnsiString Texte;   // the comment file's bytes
};

class TLectureEnAvance {
public:
    using TRemise = std::function<void(TCommentaireLu&&)>;

    // Runs `lit(remet)` on a thread of its own; `remet` hands a comment
    // over, and waits while many are waiting to be taken.
    explicit TLectureEnAvance(std::function<void(const TRemise&)> lit);
    // Stops the reading at its next handing over and waits for its end.
    ~TLectureEnAvance();
    TLectureEnAvance(const TLectureEnAvance&) = delete;
    TLectureEnAvance& operator=(const TLectureEnAvance&) = delete;

    // The next comment handed over; nothing once the reading has ended.
    // What the reading raised is raised here, after every comment handed
    // over before it.
    std::optional<TCommentaireLu> Suivant();

private:
    void Lit(const std::function<void(const TRemise&)>& lit);
    void Remet(TCommentaireLu&& lu);
    bool Plein() const;
    // Takes what was handed over into Pris_, waiting for a batch.
    void Prend();

    std::mutex Verrou_;
    std::condition_variable PretsAPrendre_;  // for Suivant
    std::condition_variable PlaceLibre_;     // for Remet
    std::vector<TCommentaireLu> Remis_;      // handed over, not yet taken
    std::size_t OctetsRemis_ = 0;            // their comments' bytes
    std::exception_ptr Erreur_;
    bool Fini_ = false;
    bool Arret_ = false;
    bool LecteurAttend_ = false;
    bool PreneurAttend_ = false;

    // Taken in one go from Remis_, so that the two threads meet once for
    // many comments.
    std::vector<TCommentaireLu> Pris_;
    std::size_t Suivant_ = 0;

    std::thread Fil_;  // last: starts once everything above exists
};
