#include "app/PhotoFit.h"

#include "imaging/IJpeg.h"
#include "platform/Exceptions.h"
#include "platform/FileErrors.h"

#include <QString>

void LoadToFit(TIJpeg& jpeg, const AnsiString& fileName, std::int64_t bound)
{
    // The scale of the last photo must not carry over to this one.
    jpeg.SetScale(0);
    jpeg.LoadFromFile(fileName);
    const TIJpeg::THeaderCost cost = jpeg.HeaderCost();
    if (cost.Width == 0) {
        // Without a size of its own the photo is never drawn: the decode
        // that would report the file is done now.
        if (jpeg.GetWidth() < 1 || jpeg.GetHeight() < 1)
            jpeg.Decode();
        return;
    }
    if (cost.Bytes[0] <= bound)
        return;
    // The header is read again at the scale that fits: only then is the
    // bitmap sized.
    for (std::uint8_t scale = 1; scale < 4; ++scale)
        if (cost.Bytes[scale] <= bound) {
            jpeg.SetScale(scale);
            jpeg.LoadFromFile(fileName);
            return;
        }
    throw EReadError(ToAnsi(QString::fromUtf8("La photo « %1 » est trop grande pour être affichée (%2 × %3 pixels).")
                                .arg(FromAnsi(SystemPath(fileName)))
                                .arg(cost.Width)
                                .arg(cost.Height)));
}
