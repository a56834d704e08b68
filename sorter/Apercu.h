#pragma once
// A reference to one photo file: its folder, its name and the name of its
// comment file; and the arithmetic that sizes its picture in the sorter.

#include "platform/Text.h"

class TGraphic;

// Equal with the ASCII letters folded to one case; '\' and '/' are the
// same delimiter. Every other byte must match.
bool MemeTexteAscii(const AnsiString& a, const AnsiString& b);

class TApercu {
public:
    TApercu() = default;
    TApercu(const AnsiString& repertoire, const AnsiString& fichier) { Designe(repertoire, fichier); }

    // Fills the reference; the comment's name is the photo's with its last
    // extension replaced by ".txt", or with ".txt" appended when it has none.
    void Designe(const AnsiString& repertoire, const AnsiString& fichier);
    AnsiString Chemin() const { return Repertoire + Fichier; }
    AnsiString CheminInfo() const { return Repertoire + FichierInfo; }
    bool MemePhoto(const TApercu& autre) const;
    bool Vide() const { return Repertoire.empty() && Fichier.empty(); }

    AnsiString Repertoire;  // absolute, ends with a delimiter
    AnsiString Fichier;
    AnsiString FichierInfo;
};

// The box that a picture is fitted into: the big preview, or a strip slot.
inline constexpr int BoiteGrande = 320;
inline constexpr int BoiteVignette = 80;

struct TTailleImage {
    int Largeur = 0;
    int Hauteur = 0;
    bool operator==(const TTailleImage&) const = default;
};

// The control's size for a picture of w x h in a square box: the scale in
// extended precision, stored as a 32-bit float, then each side truncated.
// A picture without pixels (a side of 0 or less) gets 0 x 0.
TTailleImage Ajuste(int w, int h, int boite);

// The decode scale and display settings of a loaded picture: one half for
// the preview, one eighth for a strip slot. Only JPEG pictures have a scale;
// any other picture is left as it loaded.
void ChoisitEchelle(TGraphic& graphic, bool grande);
