#include "search/U_dico.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>

namespace {

// --- Word splitter ---------------------------------------------------------

enum TClasse : std::uint8_t { Garde, Efface, Coupe, FinLigne };

// What each byte does in a line: deleted so that its neighbours join,
// a separator like the space, or part of a word. CR and LF, part of a word
// inside one line, end the line in a whole text.
constexpr std::array<TClasse, 256> Classes = [] {
    std::array<TClasse, 256> classes{};
    for (unsigned char c : {'!', '"', '(', ')', '?', '[', ']'})
        classes[c] = Efface;
    for (unsigned char c : {' ', '\'', '*', '+', ',', '-', '.', '/', ':', ';', '=', '\\'})
        classes[c] = Coupe;
    classes['\r'] = classes['\n'] = FinLigne;
    return classes;
}();

constexpr std::size_t MotMinimum = 3;

// Calls `mot` with each word of the text in order; `Lignes`: the text is
// lines ended by CR, LF or CR LF, else one line. A word without deleted
// bytes is a view of the text itself.
template <bool Lignes, typename Mot>
void ParcourtMots(std::string_view texte, Mot&& mot)
{
    AnsiString joint;  // a word from which bytes were deleted
    bool joignant = false;
    std::size_t debut = texte.size();  // of the current word, or none
    const auto termine = [&](std::size_t fin) {
        if (debut < fin) {
            const std::string_view lu = joignant ? std::string_view(joint) : texte.substr(debut, fin - debut);
            if (lu.size() >= MotMinimum)
                mot(lu);
        }
        debut = texte.size();
        joignant = false;
    };
    for (std::size_t i = 0; i < texte.size(); ++i) {
        const char c = texte[i];
        TClasse classe = Classes[static_cast<unsigned char>(c)];
        if (classe == FinLigne)
            classe = Lignes ? Coupe : Garde;
        switch (classe) {
        case Garde:
            if (debut == texte.size())
                debut = i;
            if (joignant)
                joint += c;
            break;
        case Efface:
            if (debut < i && !joignant) {
                joint.assign(texte.substr(debut, i - debut));
                joignant = true;
            }
            break;
        case Coupe:
        case FinLigne:
            termine(i);
            break;
        }
    }
    termine(texte.size());
}

// --- Halving searches ---------------------------------------------------------

// `compare(i)` orders the sought value against element i (negative, zero,
// positive). Answers the leftmost index of an equal element, or -1.
template <typename Compare>
int ChercheParMoities(int nombre, Compare compare)
{
    int debut = 0;
    int fin = nombre - 1;
    while (debut < fin) {
        const int milieu = (debut + fin) / 2;
        if (compare(milieu) > 0)
            debut = milieu + 1;
        else
            fin = milieu;
    }
    return debut == fin && compare(debut) == 0 ? debut : -1;
}

// The position of the first element greater than the new value.
template <typename Compare>
int PositionParMoities(int nombre, Compare compare)
{
    int debut = 0;
    int fin = nombre - 1;
    while (debut < fin) {
        const int milieu = (debut + fin) / 2;
        if (compare(milieu) < 0)
            fin = milieu;
        else
            debut = milieu + 1;
    }
    if (debut > fin)
        return debut;
    return compare(debut) >= 0 ? debut + 1 : debut;
}

int CompareNumeros(std::int32_t a, std::int32_t b)
{
    return a < b ? -1 : a > b ? 1 : 0;
}

unsigned char Plie(char c)
{
    const auto u = static_cast<unsigned char>(c);
    return u >= 'a' && u <= 'z' ? u - ('a' - 'A') : u;
}

std::string_view Courte(std::string_view texte)
{
    return texte.substr(0, ShortStringMax);
}

// The capacity that growing by `pas` whenever full gives for `nombre`
// elements, starting from `pas`.
int CapacitePour(int nombre, int pas)
{
    return int(std::max<std::int64_t>(pas, (std::int64_t(nombre) + pas - 1) / pas * pas));
}

// Mixes the bits of a 64-bit value (the finaliser of MurmurHash3).
std::uint64_t Melange(std::uint64_t x)
{
    x ^= x >> 33;
    x *= 0xFF51AFD7ED558CCDull;
    x ^= x >> 33;
    x *= 0xC4CEB9FE1A85EC53ull;
    return x ^ (x >> 33);
}

// Eight bytes of a keyword from `at`, zeros past its end, a to z folded to
// A to Z in one step: a byte's low seven bits are compared with 'a' and 'z'
// by additions that carry into its high bit only.
std::uint64_t Huit(std::string_view clef, std::size_t at)
{
    static_assert(std::endian::native == std::endian::little, "the first byte is the lowest");
    std::uint64_t x = 0;
    if (at + 8 <= clef.size())
        std::memcpy(&x, clef.data() + at, 8);
    else
        for (std::size_t i = at; i < clef.size(); ++i)
            x |= std::uint64_t(static_cast<unsigned char>(clef[i])) << (8 * (i - at));
    constexpr std::uint64_t Uns = 0x0101010101010101ull;
    const std::uint64_t bas = x & (0x7F * Uns);
    const std::uint64_t minuscules = (bas + (0x80 - 'a') * Uns) & ~(bas + (0x80 - 'z' - 1) * Uns) & ~x & (0x80 * Uns);
    return x - (minuscules >> 2);
}

// A hash of the folded bytes: keywords equal under the keyword order hash
// alike.
std::uint64_t Empreinte(std::string_view clef)
{
    std::uint64_t h = clef.size();
    for (std::size_t at = 0; at < clef.size(); at += 8)
        h = Melange(h ^ Huit(clef, at));
    return Melange(h);
}

bool MemesClefs(std::string_view a, std::string_view b)
{
    if (a.size() != b.size())
        return false;
    for (std::size_t at = 0; at < a.size(); at += 8)
        if (Huit(a, at) != Huit(b, at))
            return false;
    return true;
}

}  // namespace

void ExtraitMotsLigne(const AnsiString& ligne, TStringList& mots)
{
    ParcourtMots<false>(ligne, [&](std::string_view mot) { mots.Add(AnsiString(mot)); });
}

void ExtraitMots(std::unique_ptr<TStringList>& lignes)
{
    auto mots = std::make_unique<TStringList>();
    for (const AnsiString& ligne : lignes->Lines())
        ExtraitMotsLigne(ligne, *mots);
    lignes = std::move(mots);
}

int CompareClefs(std::string_view a, std::string_view b)
{
    const std::size_t n = std::min(a.size(), b.size());
    for (std::size_t i = 0; i < n; ++i) {
        const unsigned char x = Plie(a[i]);
        const unsigned char y = Plie(b[i]);
        if (x != y)
            return x < y ? -1 : 1;
    }
    return a.size() < b.size() ? -1 : a.size() > b.size() ? 1 : 0;
}

// --- TClefListe ---------------------------------------------------------------

TClefListe::TClefListe(const AnsiString& clef) : Clef_(ShortString(clef)) {}

int TClefListe::Cherche(std::int32_t numero) const
{
    return ChercheParMoities(Nombre(), [&](int i) { return CompareNumeros(numero, Numeros_[std::size_t(i)]); });
}

int TClefListe::Ajoute(std::int32_t numero)
{
    const int present = Cherche(numero);
    if (present >= 0)
        return present;
    if (Nombre() == Capacite_)
        Capacite_ = Nombre() + 2;
    const int position =
        PositionParMoities(Nombre(), [&](int i) { return CompareNumeros(numero, Numeros_[std::size_t(i)]); });
    Numeros_.insert(Numeros_.begin() + position, numero);
    return position;
}

void TClefListe::SupprimeA(int index)
{
    if (index >= 0 && index < Nombre())
        Numeros_.erase(Numeros_.begin() + index);
}

void TClefListe::Supprime(std::int32_t numero)
{
    SupprimeA(Cherche(numero));
}

// --- TListeMotsClefs ----------------------------------------------------------

int TListeMotsClefs::Cherche(const AnsiString& clef) const
{
    const std::string_view cherchee = Courte(clef);
    return ChercheParMoities(Nombre(), [&](int i) { return CompareClefs(cherchee, Clefs_[std::size_t(i)]->Clef()); });
}

TClefListe* TListeMotsClefs::Element(int index) const
{
    return index >= 0 && index < Nombre() ? Clefs_[std::size_t(index)].get() : nullptr;
}

int TListeMotsClefs::Ajoute(const AnsiString& clef)
{
    auto entree = std::make_unique<TClefListe>(clef);
    if (Nombre() == Capacite_)
        Capacite_ = Nombre() + 30;
    const std::string_view nouvelle = entree->Clef();
    const int position =
        PositionParMoities(Nombre(), [&](int i) { return CompareClefs(nouvelle, Clefs_[std::size_t(i)]->Clef()); });
    Clefs_.insert(Clefs_.begin() + position, std::move(entree));
    return position;
}

TClefListe& TListeMotsClefs::Trouve(const AnsiString& clef)
{
    int index = Cherche(clef);
    if (index < 0)
        index = Ajoute(clef);
    return *Clefs_[std::size_t(index)];
}

// --- TListeFichiers -----------------------------------------------------------

int TListeFichiers::Ajoute(AnsiString chemin)
{
    if (Nombre() == Capacite_)
        Capacite_ = Nombre() + 15;
    if (chemin.size() > ShortStringMax)
        chemin.resize(ShortStringMax);
    Chemins_.push_back(std::move(chemin));
    return Nombre() - 1;
}

// --- TMotsDecoupes -------------------------------------------------------------

void TMotsDecoupes::AjouteTexte(std::string_view texte)
{
    ParcourtMots<true>(texte, [&](std::string_view mot) {
        const std::string_view courte = Courte(mot);
        Mots_.push_back({Empreinte(courte), Octets_.size(), courte.size()});
        Octets_.append(courte);
    });
}

// --- TRecueilClefs ------------------------------------------------------------

TRecueilClefs::TNumeros& TRecueilClefs::Trouve(std::string_view clef)
{
    const std::string_view courte = Courte(clef);
    return Trouve(courte, Empreinte(courte));
}

TRecueilClefs::TNumeros& TRecueilClefs::Trouve(std::string_view courte, std::uint64_t empreinte)
{
    if (2 * (Entrees_.size() + 1) > Cases_.size())
        Agrandit();
    const std::uint64_t marque = empreinte & ~std::uint64_t(0xFFFFFFFF);
    const std::size_t masque = Cases_.size() - 1;
    for (std::size_t i = empreinte & masque;; i = (i + 1) & masque) {
        const std::uint64_t contenu = Cases_[i];
        if (contenu == 0) {
            Entrees_.push_back({AnsiString(courte), {}});
            Cases_[i] = marque | Entrees_.size();
            return Entrees_.back().Numeros;
        }
        if ((contenu & ~std::uint64_t(0xFFFFFFFF)) == marque) {
            TEntree& entree = Entrees_[std::size_t(contenu & 0xFFFFFFFF) - 1];
            if (MemesClefs(entree.Clef, courte))
                return entree.Numeros;
        }
    }
}

void TRecueilClefs::Agrandit()
{
    Cases_.assign(std::max<std::size_t>(1024, 2 * Cases_.size()), 0);
    const std::size_t masque = Cases_.size() - 1;
    for (std::size_t n = 0; n < Entrees_.size(); ++n) {
        const std::uint64_t empreinte = Empreinte(Entrees_[n].Clef);
        std::size_t i = empreinte & masque;
        while (Cases_[i] != 0)
            i = (i + 1) & masque;
        Cases_[i] = (empreinte & ~std::uint64_t(0xFFFFFFFF)) | (n + 1);
    }
}

void TRecueilClefs::Ajoute(TNumeros& numeros, std::int32_t numero)
{
    // A word said twice in one comment comes twice in a row.
    if (numeros.empty() || numeros.back() != numero)
        numeros.push_back(numero);
}

void TRecueilClefs::AjouteTexte(std::string_view texte, std::int32_t numero)
{
    ParcourtMots<true>(texte, [&](std::string_view mot) { Ajoute(Trouve(mot), numero); });
}

void TRecueilClefs::AjouteMots(const TMotsDecoupes& mots, std::size_t debut, std::size_t fin, std::int32_t numero)
{
    const std::string_view octets = mots.Octets_;
    for (std::size_t i = debut; i < fin; ++i) {
        const TMotsDecoupes::TMot& mot = mots.Mots_[i];
        Ajoute(Trouve(octets.substr(mot.Debut, mot.Taille), mot.Empreinte), numero);
    }
}

void TRecueilClefs::Installe(TListeMotsClefs& table)
{
    // Sorted by their first eight folded bytes read as one number, which
    // orders them as CompareClefs does; the whole keyword decides ties.
    struct TTri {
        std::uint64_t Debut;
        TEntree* Entree;
    };
    std::vector<TTri> ordre;
    ordre.reserve(Entrees_.size());
    for (TEntree& entree : Entrees_)
        ordre.push_back({__builtin_bswap64(Huit(entree.Clef, 0)), &entree});
    const auto avant = [](const TTri& a, const TTri& b) {
        return a.Debut != b.Debut ? a.Debut < b.Debut : CompareClefs(a.Entree->Clef, b.Entree->Clef) < 0;
    };
    // A load meets its keywords in order already.
    if (!std::is_sorted(ordre.begin(), ordre.end(), avant))
        std::sort(ordre.begin(), ordre.end(), avant);
    table.Clefs_.reserve(ordre.size());
    for (const TTri& tri : ordre) {
        TEntree* clef = tri.Entree;
        TNumeros& numeros = clef->Numeros;
        // A rebuild gathers each keyword's numbers in ascending order already.
        if (std::adjacent_find(numeros.begin(), numeros.end(), std::greater_equal<>()) != numeros.end()) {
            std::sort(numeros.begin(), numeros.end());
            numeros.erase(std::unique(numeros.begin(), numeros.end()), numeros.end());
        }
        numeros.shrink_to_fit();
        auto entree = std::make_unique<TClefListe>(clef->Clef);
        entree->Numeros_ = std::move(numeros);
        entree->Capacite_ = CapacitePour(entree->Nombre(), 2);
        table.Clefs_.push_back(std::move(entree));
    }
    table.Capacite_ = CapacitePour(table.Nombre(), 30);
    Entrees_.clear();
    Cases_.clear();
}
