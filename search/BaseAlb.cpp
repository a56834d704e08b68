#include "search/BaseAlb.h"

#include "platform/Album.h"
#include "platform/Exceptions.h"
#include "platform/FileBytes.h"
#include "platform/Files.h"
#include "platform/SafeFile.h"

#include <cerrno>
#include <charconv>
#include <cstring>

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
        const std::size_t fin = std::min(Reste_.find_first_of("\r\n"), Reste_.size());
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

void AjouteLigne(AnsiString& texte, std::string_view ligne)
{
    texte.append(ligne);
    texte.append("\r\n");
}

void AjouteEntier(AnsiString& texte, std::int64_t valeur)
{
    char chiffres[24];
    const auto fin = std::to_chars(chiffres, chiffres + sizeof chiffres, valeur).ptr;
    AjouteLigne(texte, std::string_view(chiffres, std::size_t(fin - chiffres)));
}

// --- Rebuild -------------------------------------------------------------------

struct TParcours {
    const AnsiString& Racine;
    TListeFichiers& Fichiers;
    TRecueilClefs& Recueil;
};

// The folders of the listing whose names have the length and do not begin
// with a dot, hidden and system entries skipped, in listing order.
std::vector<AnsiString> Dossiers(const AnsiString& motif, std::size_t longueur)
{
    std::vector<AnsiString> noms;
    for (const TSearchRec& entree : FindEntries(motif, faDirectory))
        if ((entree.Attr & faDirectory) != 0 && entree.Name.size() == longueur && entree.Name[0] != '.')
            noms.push_back(entree.Name);
    return noms;
}

// The lines of a comment, which ReadComment joins with CR LF.
std::unique_ptr<TStringList> Lignes(const AnsiString& commentaire)
{
    auto lignes = std::make_unique<TStringList>();
    for (std::size_t debut = 0; debut < commentaire.size();) {
        const std::size_t fin = std::min(commentaire.find("\r\n", debut), commentaire.size());
        lignes->Add(commentaire.substr(debut, fin - debut));
        debut = fin + 2;
    }
    return lignes;
}

void IndexeMois(TParcours& parcours, const AnsiString& mois)
{
    const AnsiString dossier = parcours.Racine + "\\" + mois + "\\";
    for (const TSearchRec& entree : FindEntries(dossier + "*.txt", faAnyFile)) {
        // A folder named like a comment is not one, and a name with a line
        // break cannot be one line of the file.
        if ((entree.Attr & faDirectory) != 0 || entree.Name.find_first_of("\r\n") != AnsiString::npos)
            continue;
        std::unique_ptr<TStringList> mots = Lignes(ReadComment(dossier + entree.Name));
        const int numero = parcours.Fichiers.Ajoute(ShortString(mois + "\\" + ChangeFileExt(entree.Name, ".jpg")));
        ExtraitMots(mots);
        for (const AnsiString& mot : mots->Lines())
            parcours.Recueil.Ajoute(parcours.Recueil.Trouve(mot), numero);
    }
}

void ParcourtMois(TParcours& parcours, const AnsiString& annee)
{
    for (const AnsiString& mois : Dossiers(parcours.Racine + "\\" + annee + "\\??", 2))
        IndexeMois(parcours, ShortString(annee + "\\" + mois));
}

}  // namespace

AnsiString TexteBase(const TListeFichiers& fichiers, const TListeMotsClefs& motsClefs)
{
    AnsiString texte;
    AjouteEntier(texte, fichiers.Nombre());
    for (int numero = 0; numero < fichiers.Nombre(); ++numero)
        AjouteLigne(texte, fichiers.Chemin(numero));
    AjouteEntier(texte, motsClefs.Nombre());
    for (int index = 0; index < motsClefs.Nombre(); ++index) {
        const TClefListe& entree = *motsClefs.Element(index);
        AjouteLigne(texte, entree.Clef());
        AjouteEntier(texte, entree.Nombre());
        for (int i = 0; i < entree.Nombre(); ++i)
            AjouteEntier(texte, entree.Numero(i));
    }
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
            const std::size_t clef = recueil.Trouve(lignes.Ligne());
            const std::int32_t nombre = lignes.Entier();
            for (std::int32_t j = 0; j < nombre; ++j) {
                const std::int32_t numero = lignes.Entier();
                // A number that names no photo would show another photo, or none.
                if (numero < 0 || numero >= fichiers.Nombre())
                    throw EListError("List index out of bounds (" + std::to_string(numero) + ")");
                recueil.Ajoute(clef, numero);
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
    int erreur = EACCES;
    if (!FileIsReadOnly(fichier)) {
        if (ReplaceFile(NativePath(fichier), texte))
            return;
        erreur = errno;
    }
    throw EFCreateError("Cannot create file \"" + fichier + "\". " + std::strerror(erreur));
}

void ParcourtAnnees(const AnsiString& racine, TListeFichiers& fichiers, TListeMotsClefs& motsClefs)
{
    Recueille(motsClefs, [&](TRecueilClefs& recueil) {
        TParcours parcours{racine, fichiers, recueil};
        for (const AnsiString& annee : Dossiers(racine + "\\????", 4))
            ParcourtMois(parcours, annee);
    });
}
