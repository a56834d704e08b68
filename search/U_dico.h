#pragma once
// The album's keyword index: the word splitter, one keyword with the
// ascending numbers of the photos whose comments hold it, the keyword table
// kept in keyword order, and the photo list whose positions are the photo
// numbers. Keywords and paths are short strings of Windows-1252 bytes.

#include "platform/StringList.h"
#include "platform/Text.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

// Appends the words of one comment line to `mots`.
void ExtraitMotsLigne(const AnsiString& ligne, TStringList& mots);
// Replaces the list of lines by a new list of the words of all its lines,
// line after line, duplicates and letter case kept.
void ExtraitMots(std::unique_ptr<TStringList>& lignes);

// The keyword order: ASCII a to z compare as A to Z, every other byte by its
// value; of two keywords that agree over the shorter one's length, the
// shorter comes first. Negative, zero or positive.
int CompareClefs(std::string_view a, std::string_view b);

class TClefListe {
public:
    explicit TClefListe(const AnsiString& clef);

    // Spelled as when the entry was created.
    const AnsiString& Clef() const { return Clef_; }
    int Nombre() const { return int(Numeros_.size()); }
    // The index of the number, or -1.
    int Cherche(std::int32_t numero) const;
    // The number at an index from 0 to Nombre() - 1.
    std::int32_t Numero(int index) const { return Numeros_[std::size_t(index)]; }
    // The index at which the number stands; a number already there is kept once.
    int Ajoute(std::int32_t numero);
    // Removes the number at the index; an index outside the numbers is ignored.
    void SupprimeA(int index);
    void Supprime(std::int32_t numero);
    // 2 at creation, Nombre() + 2 each time an insertion finds it full.
    int Capacite() const { return Capacite_; }

private:
    friend class TRecueilClefs;
    AnsiString Clef_;
    std::vector<std::int32_t> Numeros_;
    int Capacite_ = 2;
};

class TListeMotsClefs {
public:
    TListeMotsClefs() = default;
    TListeMotsClefs(const TListeMotsClefs&) = delete;
    TListeMotsClefs& operator=(const TListeMotsClefs&) = delete;

    int Nombre() const { return int(Clefs_.size()); }
    // The index of the entry equal to the keyword, or -1.
    int Cherche(const AnsiString& clef) const;
    // The entry at the index, or none outside 0 to Nombre() - 1.
    TClefListe* Element(int index) const;
    // Inserts a new entry at its place and returns its index; only for a
    // keyword that Cherche does not find.
    int Ajoute(const AnsiString& clef);
    // The entry for the keyword, added empty when there is none.
    TClefListe& Trouve(const AnsiString& clef);
    // 30 at creation, Nombre() + 30 each time an insertion finds it full.
    int Capacite() const { return Capacite_; }

private:
    friend class TRecueilClefs;
    std::vector<std::unique_ptr<TClefListe>> Clefs_;
    int Capacite_ = 30;
};

class TListeFichiers {
public:
    int Nombre() const { return int(Chemins_.size()); }
    // The new photo number; the path is cut to a short string.
    int Ajoute(AnsiString chemin);
    // The path of a number from 0 to Nombre() - 1.
    const AnsiString& Chemin(int numero) const { return Chemins_[std::size_t(numero)]; }
    // 15 at creation, Nombre() + 15 each time an addition finds it full.
    int Capacite() const { return Capacite_; }

private:
    std::vector<AnsiString> Chemins_;
    int Capacite_ = 15;
};

// The words of comments split and hashed ahead, away from the collection
// that files them: a rebuild splits each month's comments on the thread
// that read them, and only the filing runs in the album's order.
class TMotsDecoupes {
public:
    // Adds every word of a comment's text, as TRecueilClefs::AjouteTexte
    // splits it, each cut to a short string.
    void AjouteTexte(std::string_view texte);
    // How many words were added so far: the bounds of one comment's words.
    std::size_t Nombre() const { return Mots_.size(); }

private:
    friend class TRecueilClefs;
    struct TMot {
        std::uint64_t Empreinte;
        std::size_t Debut, Taille;  // in Octets_
    };
    AnsiString Octets_;
    std::vector<TMot> Mots_;
};

// Gathers keywords and their photo numbers in any order, then leaves in an
// empty table exactly what Trouve and Ajoute would have built from them:
// the same entries, spellings, numbers and capacities. Filling a table one
// insertion at a time moves the later entries each time; gathering first
// keeps a rebuild or a load of a big album from growing with the square of
// its keywords.
class TRecueilClefs {
public:
    using TNumeros = std::vector<std::int32_t>;

    // The numbers gathered for the keyword (cut to a short string), created
    // at its first sight and spelled as then; valid until the next Trouve.
    TNumeros& Trouve(std::string_view clef);
    static void Ajoute(TNumeros& numeros, std::int32_t numero);
    // Every word of a comment's text, whose lines end with CR, LF or CR LF,
    // for the photo: the words ExtraitMots gives of its lines, in order.
    void AjouteTexte(std::string_view texte, std::int32_t numero);
    // The words from `debut` to `fin` of those split ahead, for the photo.
    void AjouteMots(const TMotsDecoupes& mots, std::size_t debut, std::size_t fin, std::int32_t numero);
    // Moves everything gathered into `table`, which must be empty, and
    // starts a new collection.
    void Installe(TListeMotsClefs& table);

private:
    struct TEntree {
        AnsiString Clef;
        TNumeros Numeros;
    };
    // Trouve for a keyword already cut, with its hash.
    TNumeros& Trouve(std::string_view courte, std::uint64_t empreinte);
    void Agrandit();

    // Open addressing: a slot holds an entry's index plus one (0 when free)
    // under the top half of its keyword's hash, so that most slots that do
    // not match are passed without a look at the entry. Keywords equal under
    // the keyword order hash alike.
    std::vector<std::uint64_t> Cases_;
    std::vector<TEntree> Entrees_;  // by first sight
};
