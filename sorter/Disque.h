#pragma once
// The files that the sorter moves, seen through one reading of each folder
// it works in: names are looked up there as spelled, and without regard to
// case only when no entry is spelled so, and kept up to date with every
// change made through this object, so that a save of a large month reads
// its folder once instead of once for every free name it looks for. No
// operation ever replaces a file.

#include "platform/NativePath.h"
#include "platform/Text.h"

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

// Called after each change on disk; tests stop a save there to see what a
// kill at that moment leaves behind.
using TApresChangement = std::function<void()>;

// What tells a file from another without reading it: its size and time,
// and its device and number where the file system keeps those. Unlike the
// platform's TFileIdentity it leaves out the change time, which a rename
// sets: a file keeps this identity across the save's own moves.
struct TIdentite {
    std::int64_t Taille = -1;
    std::int64_t Modifie = 0;  // nanoseconds
    std::uint64_t Peripherique = 0;
    std::uint64_t Noeud = 0;  // 0 where the file system gives no lasting number
    bool operator==(const TIdentite&) const = default;
};

class TDisque {
public:
    explicit TDisque(TApresChangement apres = {}) : Apres_(std::move(apres)) {}

    // Paths are a folder (ending with a delimiter) and a name.
    bool Existe(const AnsiString& chemin);
    bool EstFichier(const AnsiString& chemin);
    // Moves or renames, to another file system too (MoveFile).
    bool Deplace(const AnsiString& de, const AnsiString& vers);
    // Renames on one file system only: false with errno EXDEV across.
    bool Renomme(const AnsiString& de, const AnsiString& vers);
    // A whole copy under the new name, flushed with its folder, with the
    // source's time; nothing left when it fails.
    bool Copie(const AnsiString& de, const AnsiString& vers);
    bool Lie(const AnsiString& de, const AnsiString& vers);
    bool Supprime(const AnsiString& chemin);
    std::optional<TIdentite> Identite(const AnsiString& chemin);
    // Whether both are files that hold the same bytes.
    bool MemesOctets(const AnsiString& a, const AnsiString& b);
    // Flushes the folders changed so far to disk.
    void Synchronise();
    TNativePath Natif(const AnsiString& chemin);
    // The names of the folder's files that match the mask, sorted.
    std::vector<AnsiString> Fichiers(const AnsiString& dossier, const AnsiString& masque);

private:
    struct TEntree {
        AnsiString Nom;
        bool EstDossier = false;
        std::string Natif;  // the name's bytes on disk
    };
    struct TDossier {
        TNativePath Natif;                                 // the folder on disk; empty for the current one
        std::map<AnsiString, TEntree> Entrees;             // by name as spelled
        std::map<AnsiString, std::set<AnsiString>> Casse;  // the spellings of each name in upper case
        bool Change = false;
        bool Identites = false;  // whether its file system keeps file numbers
    };
    TDossier& Dossier(const AnsiString& dossier);
    const TEntree* Entree(const AnsiString& chemin);
    void Ajoute(const AnsiString& chemin, TEntree entree);
    void Ajoute(const AnsiString& chemin);
    void Enleve(const AnsiString& chemin);
    void Change(const AnsiString& chemin);
    // What the cache learns of a move, and of a new name.
    void Deplacee(const AnsiString& de, const AnsiString& vers);
    bool NouveauNom(const AnsiString& de, const AnsiString& vers,
                    bool (*nomme)(const TNativePath&, const TNativePath&));

    TApresChangement Apres_;
    std::map<AnsiString, TDossier> Dossiers_;
};
