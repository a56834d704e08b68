#pragma once
// The strip's pictures: decoded several at once on the program's task
// pool, and kept once decoded while their files are unchanged on disk and
// photos are turned upright as they were then, so that scrolling the strip
// decodes only the photos that come into view.

#include "platform/FileIdentity.h"
#include "platform/NativePath.h"
#include "platform/Text.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

class TGraphic;
class TIJpeg;

class TVignettes {
public:
    // How many decoded pictures are kept, the most recently used: five
    // strips.
    static constexpr std::size_t Max = 25;

    // A copy of the picture kept for the file, when the file is the same
    // as when it was kept and photos are turned as then; null otherwise.
    std::unique_ptr<TGraphic> Cherche(const AnsiString& chemin);
    void Garde(const AnsiString& chemin, const TGraphic& image);
    void Oublie() { Gardees_.clear(); }

private:
    struct TVignette {
        TFileIdentity Identite;
        bool Tournee = false;  // decoded while photos were turned upright
        std::unique_ptr<TGraphic> Image;
        std::uint64_t Usage = 0;
    };

    std::map<TNativePath, TVignette> Gardees_;
    std::uint64_t Horloge_ = 0;
};

// Decodes the pending pictures at once, as parts of one job of the
// program's task pool; the result is false in the places of those that
// could not be decoded.
std::vector<bool> DecodeEnParallele(const std::vector<TIJpeg*>& images);
