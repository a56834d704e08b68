#pragma once
// The month model of the sorter: the month's photos in the order the user
// arranges them, the current photo and its position in the list. Nothing
// here touches a file; an entry points at the file where it lies now.

#include "sorter/Apercu.h"

#include <cstdint>
#include <vector>

class TTrieur {
public:
    static constexpr std::uint16_t NombreMax = 65535;

    // Appends an entry; false, and nothing added, when the list is full.
    bool Ajoute(const AnsiString& repertoire, const AnsiString& fichier);
    // Removes entries premier to dernier (from 1, inclusive); the entries
    // after them move up. Nothing at all on an empty list.
    void Retire(int premier, int dernier);
    void Vide() { Photos_.clear(); }
    void ChoisitCourante(const AnsiString& repertoire, const AnsiString& fichier);
    // The first entry (from 1) that denotes the same photo as Courante, or 0.
    std::uint16_t ChercheCourante() const;

    // Puts the current photo before entry t (after the last one when t
    // exceeds the count): a photo of the list moves, another one joins it.
    // PosCourante is then its number. False, and nothing changed, when a
    // photo from elsewhere would not fit in a full list.
    bool Place(int t);

    std::uint16_t Nombre() const { return std::uint16_t(Photos_.size()); }
    // Entry n, from 1.
    const TApercu& Photo(int n) const { return Photos_.at(std::size_t(n - 1)); }
    TApercu& Photo(int n) { return Photos_.at(std::size_t(n - 1)); }

    TApercu Courante;
    std::uint16_t PosCourante = 0;
    AnsiString RepMois;

private:
    std::vector<TApercu> Photos_;
};
