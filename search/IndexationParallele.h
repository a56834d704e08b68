#pragma once
// The rebuild's indexing on a thread of its own: the scan hands each comment
// over as it reads it and goes on reading while the comments already read
// are indexed, in the order they were handed over.

#include "platform/Text.h"

#include <condition_variable>
#include <exception>
#include <functional>
#include <mutex>
#include <string_view>
#include <thread>
#include <vector>

class TIndexationParallele {
public:
    // Runs `indexe(chemin, texte)` on each comment handed over (its photo's
    // path and its file's bytes), in order, on a thread of its own.
    using TIndexe = std::function<void(std::string_view chemin, std::string_view texte)>;
    explicit TIndexationParallele(TIndexe indexe);
    // Drops what is left to index and waits for the thread's end.
    ~TIndexationParallele();
    TIndexationParallele(const TIndexationParallele&) = delete;
    TIndexationParallele& operator=(const TIndexationParallele&) = delete;

    // Hands a comment over; waits while many are waiting to be indexed.
    // Raises what the indexing raised, which ends it.
    void Remet(std::string_view chemin, std::string_view texte);
    // Waits until everything handed over is indexed, then raises what the
    // indexing raised, if anything.
    void Termine();

private:
    // Comments one after another in one buffer: the two threads pass whole
    // buffers, which keep their room from one batch to the next, so that no
    // comment costs an allocation on one thread and its release on the other.
    struct TLot {
        struct TPlace {
            std::size_t Debut, Chemin, Texte;  // where, and the two lengths
        };
        AnsiString Octets;
        std::vector<TPlace> Places;

        void Ajoute(std::string_view chemin, std::string_view texte);
        void Vide();
    };

    void Indexe();
    bool Plein() const;
    // Takes what was handed over into Pris_, waiting for a batch; false at
    // the end.
    bool Prend();

    TIndexe Indexe_;
    std::mutex Verrou_;
    std::condition_variable PretsAPrendre_;  // for the indexing thread
    std::condition_variable PlaceLibre_;     // for Remet and Termine
    TLot Remis_;                             // handed over, not yet taken
    std::exception_ptr Erreur_;
    bool Dernier_ = false;   // nothing more will be handed over
    bool Abandon_ = false;   // what is left is not indexed
    bool Fini_ = false;      // the indexing thread has ended
    bool ScanAttend_ = false;
    bool IndexeurAttend_ = false;

    TLot Pris_;  // being indexed

    std::thread Fil_;  // last: starts once everything above exists
};
