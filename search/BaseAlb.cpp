#include "search/BaseAlb.h"

#include "album/Album.h"
#include "imaging/TaskPool.h"
#include "platform/Exceptions.h"
#include "platform/FileBytes.h"
#include "platform/Files.h"
#include "platform/SafeFile.h"
#include "platform/Streams.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <charconv>
#include <exception>
#include <mutex>
#include <utility>

namespace {

// --- Reading -----------------------------------------------------------------

// The lines of a text as the string list reads them: CR, LF or CR LF ends a
// line, a NUL ends the text, and a last line needs no line break.
class TLignes {
public:
    explicit TLignes(std::string_view texte) : Reste_(texte.substr(0, texte.find('\0'))) {}

    std::string_view Ligne()
    {
        if (Reste_.empty())
            throw EListError("List index out of bounds (" + std::to_string(Lues_) + ")");
        std::size_t fin = 0;
        while (fin < Reste_.size() && Reste_[fin] != '\r' && Reste_[fin] != '\n')
            ++fin;
        const std::string_view ligne = Reste_.substr(0, fin);
        std::size_t suite = fin;
        if (suite < Reste_.size() && Reste_[suite] == '\r')
            ++suite;
        if (suite < Reste_.size() && Reste_[suite] == '\n')
            ++suite;
        Reste_.remove_prefix(suite);
        ++Lues_;
        return ligne;
    }

    std::int32_t Entier()
    {
        const std::string_view ligne = Ligne();
        std::string_view chiffres = ligne;
        if (chiffres.size() > 1 && chiffres[0] == '+' && chiffres[1] != '-')
            chiffres.remove_prefix(1);
        std::int32_t valeur = 0;
        const char* fin = chiffres.data() + chiffres.size();
        const auto [arret, erreur] = std::from_chars(chiffres.data(), fin, valeur);
        if (chiffres.empty() || erreur != std::errc() || arret != fin)
            throw EConvertError("'" + AnsiString(ligne.substr(0, ShortStringMax)) + "' is not a valid integer value");
        return valeur;
    }

    // At most this many more lines can follow.
    std::size_t LignesRestantes() const { return (Reste_.size() + 1) / 2; }

private:
    std::string_view Reste_;
    int Lues_ = 0;
};

// Runs `remplit` on a collection and leaves in the table what it gathered,
// also when it fails part way.
template <typename Remplit>
void Recueille(TListeMotsClefs& table, Remplit&& remplit)
{
    TRecueilClefs recueil;
    try {
        remplit(recueil);
    } catch (...) {
        recueil.Installe(table);
        throw;
    }
    recueil.Installe(table);
}

// --- Writing -----------------------------------------------------------------

// The file's lines in order, handed to a sink that measures or writes them.
template <typename Sortie>
void Redige(Sortie& sortie, const TListeFichiers& fichiers, const TListeMotsClefs& motsClefs)
{
    sortie.Entier(fichiers.Nombre());
    for (int numero = 0; numero < fichiers.Nombre(); ++numero)
        sortie.Ligne(fichiers.Chemin(numero));
    sortie.Entier(motsClefs.Nombre());
    for (int index = 0; index < motsClefs.Nombre(); ++index) {
        const TClefListe& entree = *motsClefs.Element(index);
        sortie.Ligne(entree.Clef());
        sortie.Entier(entree.Nombre());
        for (int i = 0; i < entree.Nombre(); ++i)
            sortie.Entier(entree.Numero(i));
    }
}

// The text's size, so that it is written into one allocation.
struct TMesure {
    std::size_t Taille = 0;

    void Ligne(std::string_view ligne) { Taille += ligne.size() + 2; }
    void Entier(std::int32_t valeur)
    {
        // Comparisons rather than divisions: counts and numbers of every length mix.
        const std::uint32_t v = valeur < 0 ? 0u - std::uint32_t(valeur) : std::uint32_t(valeur);
        Taille += std::size_t(valeur < 0) + 1 + (v >= 10) + (v >= 100) + (v >= 1000) + (v >= 10000) + (v >= 100000) +
                  (v >= 1000000) + (v >= 10000000) + (v >= 100000000) + (v >= 1000000000) + 2;
    }
};

struct TRedaction {
    char* Fin;

    void Ligne(std::string_view ligne)
    {
        Fin = std::copy(ligne.begin(), ligne.end(), Fin);
        *Fin++ = '\r';
        *Fin++ = '\n';
    }
    void Entier(std::int32_t valeur)
    {
        Fin = std::to_chars(Fin, Fin + 11, valeur).ptr;
        *Fin++ = '\r';
        *Fin++ = '\n';
    }
};

// --- Rebuild -------------------------------------------------------------------

// A name with a line break cannot be part of one line of the file.
bool CoupeLaLigne(const AnsiString& nom)
{
    return nom.find_first_of("\r\n") != AnsiString::npos;
}

// One month's comments as its reading hands them over, in listing order,
// split into words on the reading thread, and what stopped the reading, if
// anything.
struct TMoisLu {
    std::vector<std::pair<AnsiString, std::size_t>> Commentaires;  // photo path, end of its words
    TMotsDecoupes Mots;
    std::exception_ptr Erreur;
    bool Pret = false;

    void Remet(std::string_view chemin, std::string_view texte)
    {
        Mots.AjouteTexte(texte);
        Commentaires.emplace_back(chemin, Mots.Nombre());
    }
};

// Hands over every comment file of the month, with its photo's path, in
// listing order.
void IndexeMois(TMoisLu& indexation, const AnsiString& racine, const AnsiString& mois)
{
    const TOpenFolder dossier(racine + "\\" + mois + "\\");
    for (const TListedName& entree : dossier.List("*.txt", faAnyFile)) {
        // A folder named like a comment is not one.
        if (entree.Directory || CoupeLaLigne(entree.Name))
            continue;
        // A NUL ends the text, as it ends the lines read back: words after
        // it would put a NUL into the file.
        AnsiString texte = ReadFileBytes(dossier, entree);
        texte.resize(std::min(texte.size(), texte.find('\0')));
        indexation.Remet(ShortString(mois + "\\" + ChangeFileExt(entree.Name, ".jpg")), texte);
    }
}

// Adds the year's month paths, in listing order.
void ParcourtMois(std::vector<AnsiString>& chemins, const AnsiString& racine, const AnsiString& annee)
{
    const AnsiString dossier = annee + "\\";
    for (const AnsiString& mois : ListMonthsAsListed(racine, annee))
        if (!CoupeLaLigne(mois))
            chemins.push_back(ShortString(dossier + mois));
}

// Threads that read and split months at once, one of them filing at a
// time: more only contend for the process's table of open files, as each
// comment is opened and closed.
constexpr int Lecteurs = 8;

// Months read and split side by side, filed into the lists one after
// another in the album's order: whoever ends the month next in that order
// files it and every month after it already read, while the others read
// on. A month that failed is filed up to its failure, and no month after it.
class TLectureDesMois {
public:
    TLectureDesMois(const AnsiString& racine, std::vector<AnsiString> chemins, TListeFichiers& fichiers,
                    TRecueilClefs& recueil)
        : Racine_(racine), Chemins_(std::move(chemins)), Mois_(Chemins_.size()), Fichiers_(fichiers), Recueil_(recueil)
    {
    }

    // One of the readers: reads the months no other reader took, one after
    // another. Raises nothing.
    void Lit()
    {
        for (std::size_t i; (i = Prochain_++) < Mois_.size();)
            LitMois(i);
    }

    // Raises what stopped the reading, once every month is filed.
    void Leve() const
    {
        if (Erreur_)
            std::rethrow_exception(Erreur_);
    }

private:
    // Reads month i, then files what is next in order.
    void LitMois(std::size_t i)
    {
        TMoisLu& lu = Mois_[i];
        if (!Arret_.load())
            try {
                IndexeMois(lu, Racine_, Chemins_[i]);
            } catch (...) {
                lu.Erreur = std::current_exception();
            }
        std::unique_lock verrou(Verrou_);
        lu.Pret = true;
        if (Remise_)
            return;  // the month is filed by who is filing now
        Remise_ = true;
        while (Suivant_ < Mois_.size() && Mois_[Suivant_].Pret && !Erreur_) {
            TMoisLu suivant = std::move(Mois_[Suivant_++]);
            verrou.unlock();
            Remet(suivant);
            verrou.lock();
            if (suivant.Erreur) {
                Erreur_ = suivant.Erreur;
                Arret_ = true;
            }
        }
        Remise_ = false;
    }

    // Only the thread that files touches the lists: Remise_ passes them on.
    void Remet(TMoisLu& lu)
    {
        try {
            std::size_t debut = 0;
            for (const auto& [chemin, fin] : lu.Commentaires) {
                Recueil_.AjouteMots(lu.Mots, debut, fin, Fichiers_.Ajoute(chemin));
                debut = fin;
            }
        } catch (...) {
            lu.Erreur = std::current_exception();  // the filing's own
        }
        lu.Commentaires = {};
        lu.Mots = {};
    }

    const AnsiString& Racine_;
    const std::vector<AnsiString> Chemins_;
    std::vector<TMoisLu> Mois_;
    TListeFichiers& Fichiers_;
    TRecueilClefs& Recueil_;
    std::atomic<std::size_t> Prochain_ = 0;  // the next month to read
    std::mutex Verrou_;
    std::size_t Suivant_ = 0;  // the next month to file
    bool Remise_ = false;      // a thread is filing months
    std::exception_ptr Erreur_;
    std::atomic<bool> Arret_ = false;  // later months need not be read
};

}  // namespace

AnsiString TexteBase(const TListeFichiers& fichiers, const TListeMotsClefs& motsClefs)
{
    TMesure mesure;
    Redige(mesure, fichiers, motsClefs);
    AnsiString texte(mesure.Taille, '\0');
    TRedaction redaction{texte.data()};
    Redige(redaction, fichiers, motsClefs);
    return texte;
}

void LitBase(std::string_view texte, TListeFichiers& fichiers, TListeMotsClefs& motsClefs)
{
    TLignes lignes(texte);
    const std::int32_t photos = lignes.Entier();
    for (std::int32_t i = 0; i < photos; ++i)
        fichiers.Ajoute(AnsiString(lignes.Ligne().substr(0, ShortStringMax)));
    Recueille(motsClefs, [&](TRecueilClefs& recueil) {
        const std::int32_t clefs = lignes.Entier();
        for (std::int32_t k = 0; k < clefs; ++k) {
            TRecueilClefs::TNumeros& clef = recueil.Trouve(lignes.Ligne());
            const std::int32_t nombre = lignes.Entier();
            // Room for the numbers announced, never more than the text can
            // hold, and growing at least twofold for a keyword met again.
            const std::size_t annonces = std::min(std::size_t(std::max(nombre, 0)), lignes.LignesRestantes());
            const std::size_t place = clef.size() + annonces;
            if (place > clef.capacity())
                clef.reserve(std::max(place, 2 * clef.capacity()));
            for (std::int32_t j = 0; j < nombre; ++j) {
                const std::int32_t numero = lignes.Entier();
                // A number that names no photo would show another photo, or none.
                if (numero < 0 || numero >= fichiers.Nombre())
                    throw EListError("List index out of bounds (" + std::to_string(numero) + ")");
                TRecueilClefs::Ajoute(clef, numero);
            }
        }
    });
}

void ChargeBase(const AnsiString& fichier, TListeFichiers& fichiers, TListeMotsClefs& motsClefs)
{
    LitBase(ReadFileBytes(fichier), fichiers, motsClefs);
}

void SauveBase(const AnsiString& fichier, const TListeFichiers& fichiers, const TListeMotsClefs& motsClefs)
{
    const AnsiString texte = TexteBase(fichiers, motsClefs);
    if (FileIsReadOnly(fichier))
        RaiseCannotCreate(fichier, EACCES);
    if (!ReplaceFile(NativePath(fichier), texte))
        RaiseCannotCreate(fichier, errno);
}

void ParcourtAnnees(const AnsiString& racine, TListeFichiers& fichiers, TListeMotsClefs& motsClefs)
{
    Recueille(motsClefs, [&](TRecueilClefs& recueil) {
        std::vector<AnsiString> chemins;
        for (const AnsiString& annee : ListYearsAsListed(racine))
            if (!CoupeLaLigne(annee))
                ParcourtMois(chemins, racine, annee);
        TLectureDesMois lecture(racine, std::move(chemins), fichiers, recueil);
        TTaskPool::Shared().Run(std::min(Lecteurs, TTaskPool::Shared().Size()), [&](int) { lecture.Lit(); });
        lecture.Leve();  // every comment read before a failure is filed
    });
}
