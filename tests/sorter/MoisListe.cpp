/*
 * Recovers a month's leftovers before listing it, so the list is read after names are settled.
 */
#include "MoisListe.h"

#include "album/Album.h"
#include "sorter/Disque.h"
#include "sorter/Restes.h"
#include "sorter/Verrou.h"

TTrieur MoisListe(const AnsiString& racine)
{
    TTrieur t;
    t.RepMois = racine + "\\2004\\03\\";
    // Held until the return, so it covers the listing too; without it, recovery is skipped but the
    // month is still listed.
    const TVerrouMois verrou(t.RepMois, AttenteVerrou);
    if (verrou.Pris()) {
        TDisque disque;
        RecupereRestes(disque, verrou, t.RepMois);
    }
    for (const AnsiString& name : ListPhotos(racine, "2004", "03"))
        t.Ajoute(t.RepMois, name + ".jpg");
    return t;
}
