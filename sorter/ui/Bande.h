#pragma once
// The window side of the month model: loading a photo into an image
// control at its decode scale and sizing the control to it, and the strip
// of five slots filled from the list.

#include "sorter/Vignettes.h"

#include <array>

class TApercu;
class TImage;
class TTrieur;

// Loads the photo into the image's picture at the scale of the preview or
// of a strip slot. An unknown picture format empties the picture; a file
// that cannot be opened shows "Plus de photos" and keeps the picture.
void Charge(const TApercu& photo, TImage& image, bool grande);
// Sizes the control to its picture inside its box; a picture without
// pixels (a missing or unreadable file) is emptied.
void Ajuste(TImage& image, bool grande);
// Charge, then Ajuste.
void Affiche(const TApercu& photo, TImage& image, bool grande);

class TBande {
public:
    explicit TBande(const std::array<TImage*, 5>& images) : Images_(images) {}
    // Slot k shows entry p + k - 1, or nothing past the end of the list.
    // Photos not decoded before are decoded at once, on the task pool.
    void Remplit(const TTrieur& trieur, int p);
    // Drops every kept picture: the month's files were renamed by the
    // program, which some file systems do not show in a file's times.
    void Oublie() { Vignettes_.Oublie(); }

private:
    std::array<TImage*, 5> Images_;
    TVignettes Vignettes_;
};
