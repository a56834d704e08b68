#pragma once
// The files that the sorter moves, seen through one reading of each folder
// it works in: names are looked up there without regard to case, and kept
// up to date with every change made through this object, so that a save of
// a large month reads its folder once instead of once for every free name
// it looks for. Moves between folders go through the platform's move;
// renames inside a folder through its in-folder rename. Neither ever
// replaces a file.

#include "platform/Text.h"

#include <functional>
#include <map>
#include <string>
#include <vector>

// Called after each change on disk; tests stop a save there to see what a
// kill at that moment leaves behind.
using TApresChangement = std::function<void()>;

class TDisque {
public:
    explicit TDisque(TApresChangement apres = {}) : Apres_(std::move(apres)) {}

    // Paths are a folder (ending with a delimiter) and a name.
    bool Existe(const AnsiString& chemin);
    bool EstFichier(const AnsiString& chemin);
    bool Deplace(const AnsiString& de, const AnsiString& vers);
    bool Lie(const AnsiString& de, const AnsiString& vers);
    bool Supprime(const AnsiString& chemin);
    int Liens(const AnsiString& chemin);
    bool MemeFichier(const AnsiString& a, const AnsiString& b);
    // The names of the folder's files that match the mask, sorted.
    std::vector<AnsiString> Fichiers(const AnsiString& dossier, const AnsiString& masque);

private:
    struct TEntree {
        AnsiString Nom;
        bool EstDossier = false;
        std::string Natif;  // the name's bytes on disk
    };
    struct TDossier {
        std::string Natif;  // the folder on disk, ending with '/'; empty for the current one
        std::map<AnsiString, TEntree> Entrees;  // by name in upper case
    };
    TDossier& Dossier(const AnsiString& dossier);
    const TEntree* Entree(const AnsiString& chemin);
    std::string Natif(const AnsiString& chemin);
    void Ajoute(const AnsiString& chemin);
    void Enleve(const AnsiString& chemin);
    void Change();

    TApresChangement Apres_;
    std::map<AnsiString, TDossier> Dossiers_;
};
