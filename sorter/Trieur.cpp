#include "sorter/Trieur.h"

bool TTrieur::Ajoute(const AnsiString& repertoire, const AnsiString& fichier)
{
    if (Photos_.size() >= NombreMax)
        return false;
    Photos_.emplace_back(repertoire, fichier);
    return true;
}

void TTrieur::Retire(int premier, int dernier)
{
    if (Photos_.empty())
        return;
    Photos_.erase(Photos_.begin() + (premier - 1), Photos_.begin() + dernier);
}

void TTrieur::ChoisitCourante(const AnsiString& repertoire, const AnsiString& fichier)
{
    Courante.Designe(repertoire, fichier);
}

std::uint16_t TTrieur::ChercheCourante() const
{
    for (std::size_t i = 0; i < Photos_.size(); ++i)
        if (Photos_[i].MemePhoto(Courante))
            return std::uint16_t(i + 1);
    return 0;
}

bool TTrieur::Place(int t)
{
    if (PosCourante == 0)
        PosCourante = ChercheCourante();
    if (PosCourante == 0 && Photos_.size() >= NombreMax)
        return false;
    if (PosCourante > 0) {
        Retire(PosCourante, PosCourante);
        if (PosCourante < t)
            --t;
    }
    if (t > Nombre()) {
        Ajoute(Courante.Repertoire, Courante.Fichier);
        t = Nombre();
    } else {
        Photos_.insert(Photos_.begin() + (t - 1), TApercu(Courante.Repertoire, Courante.Fichier));
    }
    PosCourante = std::uint16_t(t);
    return true;
}
