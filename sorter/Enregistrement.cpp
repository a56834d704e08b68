#include "sorter/Enregistrement.h"

#include "sorter/Deplacements.h"
#include "sorter/Noms.h"
#include "sorter/Restes.h"
#include "sorter/Trieur.h"

#include <exception>

namespace {

// A comment NNN.txt without its photo would go with whichever photo takes
// that number: it moves to a name that no photo takes.
void EcarteOrphelins(TDisque& disque, const AnsiString& rep, int nombre)
{
    for (int i = 1; i <= nombre; ++i) {
        const AnsiString n = Numero(i);
        if (disque.EstFichier(rep + n + ".txt") && !disque.Existe(rep + n + ".jpg"))
            disque.Deplace(rep + n + ".txt", rep + NomOrphelin(disque, rep, n));
    }
}

// Between the passes a photo and its comment lie under temporary names.
void DesigneTemporaire(TApercu& photo, const AnsiString& rep, const AnsiString& n)
{
    photo.Designe(rep, n + ".jpg~");
    photo.FichierInfo = n + ".txt~";
}

}  // namespace

bool EnregistreMois(TDisque& disque, TTrieur& trieur, const std::vector<AnsiString>& voisins)
{
    const int nombre = trieur.Nombre();
    const AnsiString rep = trieur.RepMois;
    if (nombre == 0 || rep.empty())
        return false;
    RecupereRestes(disque, rep, voisins);
    EcarteOrphelins(disque, rep, nombre);

    std::vector<bool> temporaire(std::size_t(nombre) + 1, false);
    for (int i = 1; i <= nombre; ++i) {
        try {
            TApercu& photo = trieur.Photo(i);
            const AnsiString n = Numero(i);
            if (DeplacePhoto(disque, photo.Chemin(), photo.CheminInfo(), rep + n + ".jpg~", rep + n + ".txt~")) {
                DesigneTemporaire(photo, rep, n);
                temporaire[std::size_t(i)] = true;
            }
        } catch (const std::exception&) {
        }
    }
    for (int j = 1; j <= nombre; ++j) {
        if (!temporaire[std::size_t(j)])
            continue;
        try {
            TApercu& photo = trieur.Photo(j);
            const AnsiString nom = RangePhoto(disque, photo.Chemin(), photo.CheminInfo(), rep, Numero(j), nombre + 1);
            if (!nom.empty())
                photo.Designe(rep, nom + ".jpg");
        } catch (const std::exception&) {
        }
    }
    return true;
}
