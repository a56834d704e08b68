#include "search/Recherche.h"

namespace {

bool Contient(const AnsiString& texte, const AnsiString& partie)
{
    return texte.find(partie) != AnsiString::npos;
}

// Every occurrence, scanning left to right.
AnsiString SansOccurrences(const AnsiString& texte, const AnsiString& partie)
{
    AnsiString reste;
    std::size_t debut = 0;
    for (std::size_t trouve; (trouve = texte.find(partie, debut)) != AnsiString::npos; debut = trouve + partie.size())
        reste.append(texte, debut, trouve - debut);
    reste.append(texte, debut);
    return reste;
}

// The part's keywords: its signs removed, cut at every ','. Empty pieces
// (the one after the last ',') name no keyword.
std::vector<AnsiString> Decoupe(std::string_view partie, char signe)
{
    std::vector<AnsiString> clefs;
    AnsiString clef;
    for (const char c : partie) {
        if (c == signe)
            continue;
        if (c != ',') {
            clef += c;
            continue;
        }
        if (!clef.empty())
            clefs.push_back(clef);
        clef.clear();
    }
    if (!clef.empty())
        clefs.push_back(clef);
    return clefs;
}

}  // namespace

AnsiString AjouteAExpression(const AnsiString& expression, const AnsiString& clef)
{
    if (clef.empty())
        return expression;
    if (Contient(expression, clef + ","))
        return SansOccurrences(expression, "-" + clef + ",");
    return "+" + clef + "," + expression;
}

AnsiString SoustraitDeExpression(const AnsiString& expression, const AnsiString& clef)
{
    if (clef.empty())
        return expression;
    if (Contient(expression, clef + ","))
        return SansOccurrences(expression, "+" + clef + ",");
    return expression + "-" + clef + ",";
}

std::vector<AnsiString> ClefsAjoutees(const AnsiString& expression)
{
    // p, counted from 1, is the first '-' or the length plus 2; the part is
    // the first p - 2 characters.
    const std::size_t moins = expression.find('-');
    const std::size_t p = moins == AnsiString::npos ? expression.size() + 2 : moins + 1;
    const std::string_view partie = p > 2 ? std::string_view(expression).substr(0, p - 2) : std::string_view();
    return Decoupe(partie, '+');
}

std::vector<AnsiString> ClefsSoustraites(const AnsiString& expression)
{
    // After the first '-', up to the last character left out.
    const std::size_t moins = expression.find('-');
    if (moins == AnsiString::npos || moins + 1 >= expression.size())
        return {};
    return Decoupe(std::string_view(expression).substr(moins + 1, expression.size() - moins - 2), '-');
}

void AjouteClefAuResultat(TListeMotsClefs& motsClefs, const AnsiString& clef, TClefListe& resultat)
{
    const TClefListe& entree = motsClefs.Trouve(clef);
    for (int i = 0; i < entree.Nombre(); ++i)
        resultat.Ajoute(entree.Numero(i));
}

void RetireClefDuResultat(TListeMotsClefs& motsClefs, const AnsiString& clef, TClefListe& resultat)
{
    const TClefListe& entree = motsClefs.Trouve(clef);
    for (int i = 0; i < entree.Nombre(); ++i)
        resultat.Supprime(entree.Numero(i));
}

std::vector<AnsiString> Recherche(const AnsiString& expression, TListeMotsClefs& motsClefs,
                                  const TListeFichiers& fichiers)
{
    TClefListe resultat("temp");
    for (const AnsiString& clef : ClefsAjoutees(expression))
        AjouteClefAuResultat(motsClefs, clef, resultat);
    for (const AnsiString& clef : ClefsSoustraites(expression))
        RetireClefDuResultat(motsClefs, clef, resultat);
    std::vector<AnsiString> chemins;
    chemins.reserve(std::size_t(resultat.Nombre()));
    for (int i = 0; i < resultat.Nombre(); ++i)
        chemins.push_back(fichiers.Chemin(resultat.Numero(i)));
    return chemins;
}
