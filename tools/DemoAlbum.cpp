#include "DemoAlbum.h"

#include "platform/Text.h"
#include "tools/ExifWriter.h"

#include "JpegEncoder.h"

#include <QDir>
#include <QFileInfo>
#include <QFont>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>
#include <QSaveFile>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <iterator>
#include <stdexcept>

// ---------------------------------------------------------------- painter

namespace {

class Random {
public:
    explicit Random(std::uint32_t seed) : State_(seed * 2654435761u + 0x9E3779B9u) { Next(); }
    std::uint32_t Next()
    {
        State_ ^= State_ << 13;
        State_ ^= State_ >> 17;
        State_ ^= State_ << 5;
        return State_;
    }
    double Between(double low, double high) { return low + (high - low) * (Next() / 4294967296.0); }
    int Int(int low, int high) { return low + int(Next() % std::uint32_t(high - low + 1)); }

private:
    std::uint32_t State_;
};

// Everything is drawn in units of the picture's size, so every size of
// photo shows the same kind of scene.
struct Canvas {
    QPainter& p;
    double w;
    double h;
    double horizon;  // y of the horizon
    Random& rnd;
    double Unit() const { return std::min(w, h); }
};

void PaintSky(Canvas& c, Light light)
{
    QLinearGradient sky(0, 0, 0, c.horizon);
    const int hue = c.rnd.Int(200, 220);
    switch (light) {
    case Light::Day:
        sky.setColorAt(0, QColor::fromHsv(hue, 200, c.rnd.Int(170, 215)));
        sky.setColorAt(1, QColor::fromHsv(hue - 10, 70, 250));
        break;
    case Light::Sunset:
        sky.setColorAt(0, QColor::fromHsv(c.rnd.Int(250, 275), 150, 110));
        sky.setColorAt(0.6, QColor::fromHsv(c.rnd.Int(5, 20), 190, 235));
        sky.setColorAt(1, QColor::fromHsv(c.rnd.Int(35, 45), 170, 255));
        break;
    case Light::Grey:
        sky.setColorAt(0, QColor::fromHsv(hue, 30, 150));
        sky.setColorAt(1, QColor::fromHsv(hue, 15, 225));
        break;
    }
    // The whole picture, so that ground which dips below the horizon meets
    // haze instead of bare pixels.
    c.p.fillRect(QRectF(0, 0, c.w, c.h), sky);
}

void PaintSun(Canvas& c, Light light)
{
    if (light == Light::Grey)
        return;
    const double r = c.Unit() * c.rnd.Between(0.05, 0.08);
    const QPointF centre(c.w * c.rnd.Between(0.15, 0.85),
                         light == Light::Sunset ? c.horizon - c.h * 0.12 - r : c.horizon * c.rnd.Between(0.2, 0.45));
    const QColor core = light == Light::Sunset ? QColor(255, 150, 60) : QColor(255, 245, 200);
    QRadialGradient glow(centre, r * 4);
    glow.setColorAt(0, QColor(core.red(), core.green(), core.blue(), 150));
    glow.setColorAt(1, QColor(core.red(), core.green(), core.blue(), 0));
    c.p.setPen(Qt::NoPen);
    c.p.setBrush(glow);
    c.p.drawEllipse(centre, r * 4, r * 4);
    c.p.setBrush(core);
    c.p.drawEllipse(centre, r, r);
}

void PaintClouds(Canvas& c, Light light)
{
    const int count = light == Light::Grey ? 9 : c.rnd.Int(1, 4);
    c.p.setPen(Qt::NoPen);
    for (int i = 0; i < count; ++i) {
        const double x = c.w * c.rnd.Between(-0.1, 1.0);
        const double y = c.horizon * c.rnd.Between(0.05, 0.6);
        const double size = c.Unit() * c.rnd.Between(0.06, 0.12);
        const int shade = light == Light::Grey ? c.rnd.Int(170, 215) : 255;
        c.p.setBrush(QColor(shade, shade, shade, light == Light::Sunset ? 120 : 200));
        for (int puff = 0; puff < 5; ++puff)
            c.p.drawEllipse(QPointF(x + puff * size * 0.8, y + (puff % 2) * size * 0.25),
                            size * (puff == 2 ? 1.1 : 0.8), size * 0.55);
    }
}

// A band of rolling ground between its ridge (about `top`) and the bottom;
// peaks make it a mountain range with snow on its tops.
void PaintRidge(Canvas& c, double top, double roughness, const QColor& colour, bool peaks = false)
{
    QPainterPath path(QPointF(0, c.h));
    const double phase1 = c.rnd.Between(0, 6.3);
    const double phase2 = c.rnd.Between(0, 6.3);
    const double freq = c.rnd.Between(1.5, 3.0);
    const int steps = 64;
    for (int i = 0; i <= steps; ++i) {
        const double x = c.w * i / steps;
        const double t = double(i) / steps;
        double wave = std::sin(t * freq * 6.28 + phase1) + 0.5 * std::sin(t * freq * 15.7 + phase2);
        if (peaks)
            wave = 1.5 - 2 * std::abs(std::sin(t * freq * 4.0 + phase1)) + 0.2 * wave;
        path.lineTo(x, top - wave * roughness * c.h);
    }
    path.lineTo(c.w, c.h);
    path.closeSubpath();
    QLinearGradient shade(0, top - roughness * c.h, 0, c.h);
    shade.setColorAt(0, colour.lighter(110));
    shade.setColorAt(1, colour.darker(140));
    c.p.setPen(Qt::NoPen);
    c.p.setBrush(shade);
    c.p.drawPath(path);
    if (peaks) {
        c.p.save();
        c.p.setClipRect(QRectF(0, 0, c.w, top - roughness * c.h * 0.6));
        c.p.setBrush(QColor(250, 252, 255));
        c.p.drawPath(path);
        c.p.restore();
    }
}

void PaintSea(Canvas& c, Light light)
{
    QLinearGradient sea(0, c.horizon, 0, c.h);
    const QColor far = light == Light::Sunset ? QColor(120, 90, 120) : QColor::fromHsv(c.rnd.Int(195, 210), 170, 170);
    sea.setColorAt(0, far);
    sea.setColorAt(1, far.darker(170));
    c.p.fillRect(QRectF(0, c.horizon, c.w, c.h - c.horizon), sea);
    c.p.setPen(QPen(QColor(255, 255, 255, 70), std::max(1.0, c.Unit() / 300)));
    for (int i = 0; i < 40; ++i) {
        const double y = c.horizon + (c.h - c.horizon) * std::pow(c.rnd.Between(0, 1), 1.6);
        const double x = c.w * c.rnd.Between(0, 1);
        const double len = c.Unit() * c.rnd.Between(0.02, 0.08) * (1 + (y - c.horizon) / c.h * 3);
        c.p.drawLine(QPointF(x, y), QPointF(x + len, y));
    }
}

void PaintBeach(Canvas& c)
{
    QPainterPath sand(QPointF(0, c.h));
    const double top = c.h * c.rnd.Between(0.78, 0.86);
    sand.lineTo(0, top);
    sand.cubicTo(c.w * 0.3, top - c.h * 0.04, c.w * 0.6, top + c.h * 0.05, c.w, top - c.h * 0.02);
    sand.lineTo(c.w, c.h);
    sand.closeSubpath();
    c.p.setPen(QPen(QColor(255, 255, 255, 180), c.Unit() / 120));
    c.p.setBrush(QColor::fromHsv(c.rnd.Int(35, 45), 90, 225));
    c.p.drawPath(sand);
}

void PaintCliff(Canvas& c)
{
    const bool left = c.rnd.Next() % 2 == 0;
    const double edge = c.w * c.rnd.Between(0.25, 0.4);
    const double top = c.horizon - c.h * c.rnd.Between(0.12, 0.2);
    QPolygonF rock;
    const double outer = left ? 0 : c.w;
    const double inner = left ? edge : c.w - edge;
    rock << QPointF(outer, top) << QPointF(inner - (left ? edge * 0.2 : -edge * 0.2), top + c.h * 0.01)
         << QPointF(inner, c.horizon + c.h * 0.15) << QPointF(outer, c.h * 0.95);
    c.p.setPen(Qt::NoPen);
    c.p.setBrush(QColor(232, 226, 210));
    c.p.drawPolygon(rock);
    c.p.setBrush(QColor(80, 130, 60));
    c.p.drawRect(QRectF(std::min(outer, inner), top - c.h * 0.015, edge, c.h * 0.025));
}

void PaintHouse(Canvas& c, double x, double ground, double size)
{
    static const QColor walls[] = {{238, 228, 200}, {214, 170, 110}, {245, 245, 240}, {226, 180, 170}};
    static const QColor roofs[] = {{170, 60, 40}, {90, 95, 110}, {140, 70, 50}};
    const double width = size * c.rnd.Between(1.0, 1.6);
    const double height = size * c.rnd.Between(0.7, 1.0);
    c.p.setPen(QPen(QColor(60, 50, 40), std::max(1.0, size / 40)));
    c.p.setBrush(walls[c.rnd.Next() % std::size(walls)]);
    c.p.drawRect(QRectF(x, ground - height, width, height));
    QPolygonF roof;
    roof << QPointF(x - size * 0.1, ground - height) << QPointF(x + width / 2, ground - height - size * 0.6)
         << QPointF(x + width + size * 0.1, ground - height);
    c.p.setBrush(roofs[c.rnd.Next() % std::size(roofs)]);
    c.p.drawPolygon(roof);
    c.p.setBrush(QColor(50, 70, 100));
    const double win = size * 0.18;
    c.p.drawRect(QRectF(x + width * 0.15, ground - height * 0.85, win, win));
    c.p.drawRect(QRectF(x + width * 0.85 - win, ground - height * 0.85, win, win));
    c.p.setBrush(QColor(110, 70, 40));
    c.p.drawRect(QRectF(x + width / 2 - win / 2, ground - height * 0.4, win, height * 0.4));
}

void PaintTree(Canvas& c, double x, double ground, double size, bool pine, bool snowy)
{
    c.p.setPen(Qt::NoPen);
    c.p.setBrush(QColor(90, 60, 35));
    c.p.drawRect(QRectF(x - size * 0.06, ground - size * 0.35, size * 0.12, size * 0.35));
    const QColor leaves = QColor::fromHsv(c.rnd.Int(pine ? 120 : 80, pine ? 150 : 120), 170, c.rnd.Int(70, 140));
    if (pine) {
        for (int layer = 0; layer < 3; ++layer) {
            const double base = ground - size * (0.25 + layer * 0.25);
            const double half = size * (0.35 - layer * 0.08);
            QPolygonF tier;
            tier << QPointF(x - half, base) << QPointF(x, base - size * 0.4) << QPointF(x + half, base);
            c.p.setBrush(leaves);
            c.p.drawPolygon(tier);
            if (snowy) {
                QPolygonF cap;
                cap << QPointF(x - half * 0.4, base - size * 0.24) << QPointF(x, base - size * 0.4)
                    << QPointF(x + half * 0.4, base - size * 0.24);
                c.p.setBrush(QColor(250, 250, 255));
                c.p.drawPolygon(cap);
            }
        }
    } else {
        c.p.setBrush(leaves);
        c.p.drawEllipse(QPointF(x, ground - size * 0.6), size * 0.32, size * 0.35);
        c.p.setBrush(leaves.lighter(125));
        c.p.drawEllipse(QPointF(x - size * 0.08, ground - size * 0.7), size * 0.15, size * 0.15);
    }
}

void PaintTrees(Canvas& c, int count, double nearest, bool pine, bool snowy)
{
    // Far trees first, so nearer ones overlap them.
    for (int i = 0; i < count; ++i) {
        const double depth = double(i + 1) / count;
        const double ground = c.horizon + (c.h - c.horizon) * (0.15 + 0.8 * depth * nearest);
        const double size = c.Unit() * (0.06 + 0.22 * depth * nearest) * c.rnd.Between(0.8, 1.2);
        PaintTree(c, c.w * c.rnd.Between(-0.05, 1.05), ground, size, pine, snowy);
    }
}

QColor GrassColour(Random& rnd, Light light)
{
    return QColor::fromHsv(rnd.Int(70, 115), rnd.Int(120, 190), light == Light::Grey ? 120 : rnd.Int(140, 190));
}

void PaintScene(Canvas& c, Scene scene, Light light)
{
    switch (scene) {
    case Scene::Sea:
        PaintSea(c, light);
        if (c.rnd.Next() % 3 != 0)
            PaintCliff(c);
        PaintBeach(c);
        break;
    case Scene::Hills:
        PaintRidge(c, c.horizon, 0.05, QColor::fromHsv(c.rnd.Int(100, 140), 60, 170));
        PaintRidge(c, c.horizon + c.h * 0.1, 0.04, GrassColour(c.rnd, light));
        PaintRidge(c, c.horizon + c.h * 0.25, 0.03, GrassColour(c.rnd, light).lighter(115));
        PaintTrees(c, 4, 0.6, false, false);
        break;
    case Scene::Village: {
        PaintRidge(c, c.horizon, 0.04, QColor::fromHsv(c.rnd.Int(100, 140), 60, 160));
        PaintRidge(c, c.horizon + c.h * 0.12, 0.015, GrassColour(c.rnd, light));
        const double ground = c.horizon + c.h * 0.3;
        const double size = c.Unit() * 0.13;
        for (double x = -size * c.rnd.Between(0, 1); x < c.w; x += size * c.rnd.Between(1.7, 2.4))
            PaintHouse(c, x, ground, size);
        PaintTrees(c, 3, 1.0, false, false);
        break;
    }
    case Scene::Forest:
        PaintRidge(c, c.horizon, 0.04, QColor::fromHsv(c.rnd.Int(110, 140), 90, 120));
        PaintRidge(c, c.horizon + c.h * 0.08, 0.02, GrassColour(c.rnd, light));
        PaintTrees(c, 26, 1.0, c.rnd.Next() % 2 == 0, false);
        break;
    case Scene::Snow:
        PaintRidge(c, c.horizon - c.h * 0.05, 0.12, QColor(150, 160, 185), true);
        PaintRidge(c, c.horizon + c.h * 0.08, 0.03, QColor(235, 240, 250));
        PaintTrees(c, 14, 0.9, true, true);
        break;
    }
}

void PaintDate(QPainter& p, const QString& date, double w, double h)
{
    QFont font("DejaVu Sans");
    font.setBold(true);
    font.setPixelSize(std::max(12, int(std::min(w, h) / 8)));
    const double margin = std::min(w, h) / 25;
    // Placed by the outline's own bounds, whatever face the system gives.
    QPainterPath text;
    text.addText(QPointF(0, 0), font, date);
    const QRectF bounds = text.boundingRect();
    text.translate(w - margin - bounds.right(), h - margin - bounds.bottom());
    p.strokePath(text, QPen(QColor(25, 25, 30), font.pixelSize() / 8.0, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.fillPath(text, Qt::white);
}

// Sensor-like grain: one random brightness offset per pixel.
void AddNoise(QImage& image, Random& rnd, int amplitude)
{
    for (int y = 0; y < image.height(); ++y) {
        uchar* row = image.scanLine(y);
        for (int x = 0; x < image.width() * 3; x += 3) {
            const int offset = int(rnd.Next() % std::uint32_t(2 * amplitude + 1)) - amplitude;
            for (int k = 0; k < 3; ++k)
                row[x + k] = uchar(std::clamp(row[x + k] + offset, 0, 255));
        }
    }
}

}  // namespace

QImage PaintDemoPhoto(const DemoPhoto& photo, std::uint32_t seed)
{
    QImage image(photo.width, photo.height, QImage::Format_RGB32);
    Random rnd(seed);
    {
        QPainter p(&image);
        p.setRenderHint(QPainter::Antialiasing);
        Canvas c{p, double(photo.width), double(photo.height), photo.height * rnd.Between(0.45, 0.6), rnd};
        PaintSky(c, photo.light);
        PaintSun(c, photo.light);
        PaintClouds(c, photo.light);
        PaintScene(c, photo.scene, photo.light);
        PaintDate(p, QString::fromLatin1(photo.date), c.w, c.h);
    }
    image = image.convertToFormat(QImage::Format_RGB888);
    AddNoise(image, rnd, 6);
    return image;
}

// ---------------------------------------------------------------- album

const std::vector<DemoPhoto>& DemoPhotos()
{
    using S = Scene;
    using L = Light;
    static const std::vector<DemoPhoto> photos = {
        {"2003/07/001.jpg", 1024, 768, "12/07/2003", S::Sea, L::Day,
         "Vacances à la mer\r\nArrivée à Étretat en famille sous un ciel bleu"},
        {"2003/07/002.jpg", 1600, 1200, "13/07/2003", S::Sea, L::Day,
         "Vacances à la mer\r\nJournée ensoleillée sur la plage d'Étretat, très belle lumière"},
        {"2003/07/003.jpg", 768, 1024, "14/07/2003", S::Sea, L::Day,
         "Les falaises d'Étretat\r\nL'aiguille vue depuis la plage"},
        {"2003/07/004.jpg", 1024, 768, "16/07/2003", S::Village, L::Day,
         "Le port de Fécamp\r\nPromenade sur les quais, déjeuner au café"},
        {"2003/07/005.jpg", 1024, 768, "18/07/2003", S::Hills, L::Day,
         "Randonnée dans la campagne normande\r\nPrés verts et vaches à perte de vue"},
        {"2003/07/006.jpg", 320, 240, "19/07/2003", S::Sea, L::Sunset,
         "Petite photo prise au téléphone\r\nCoucher de soleil sur la mer, vu de la plage"},
        {"2003/07/007.jpg", 1600, 1200, "21/07/2003", S::Forest, L::Day,
         "Pique-nique en forêt\r\nÀ l'ombre des hêtres, il faisait très chaud"},
        {"2003/07/008.jpg", 768, 1024, "22/07/2003", S::Village, L::Day,
         "L'église du village\r\nMesse du dimanche, les cloches à midi"},
        {"2003/07/009.jpg", 1024, 768, "24/07/2003", S::Sea, L::Grey, nullptr},
        {"2003/07/010.jpg", 4000, 3000, "26/07/2003", S::Hills, L::Day,
         "Panorama depuis la falaise\r\nGrande photo : la côte d'Albâtre jusqu'à l'horizon\r\n"
         "Dernier jour des vacances à la mer"},

        {"2003/12/001.jpg", 1024, 768, "20/12/2003", S::Snow, L::Day,
         "Noël à la montagne\r\nPremière neige sur les sapins"},
        {"2003/12/002.jpg", 1600, 1200, "21/12/2003", S::Snow, L::Grey,
         "Noël à la montagne\r\nLe chalet de la famille, cheminée allumée"},
        {"2003/12/003.jpg", 768, 1024, "23/12/2003", S::Snow, L::Day,
         "Balade en raquettes\r\nForêt enneigée, -8 °C au thermomètre"},
        {"2003/12/004.jpg", 1024, 768, "24/12/2003", S::Village, L::Grey,
         "Le marché de Noël\r\nVin chaud et pain d'épices"},
        {"2003/12/005.jpg", 1024, 768, "26/12/2003", S::Snow, L::Day,
         "Descente à ski\r\nPiste rouge, très belle neige"},
        {"2003/12/006.jpg", 1600, 1200, "28/12/2003", S::Hills, L::Grey,
         "Retour dans la vallée\r\nSoleil d'hiver caché derrière les nuages"},
        {"2003/12/007.jpg", 1024, 768, "30/12/2003", S::Village, L::Sunset,
         "Réveillon en famille\r\nLe village au crépuscule"},
        {"2003/12/008.jpg", 768, 1024, "31/12/2003", S::Snow, L::Sunset,
         "Saint-Sylvestre\r\nDernière photo de l'année"},

        {"2004/02/001.jpg", 1024, 768, "07/02/2004", S::Village, L::Day,
         "Week-end à Honfleur\r\nLe vieux bassin et ses maisons étroites"},
        {"2004/02/002.jpg", 1024, 768, "07/02/2004", S::Sea, L::Grey,
         "Week-end à Honfleur\r\nLa mer en hiver, vent glacé"},
        {"2004/02/003.JPG", 1600, 1200, "08/02/2004", S::Hills, L::Day,
         "Château sur la colline\r\nVisite guidée, très intéressante"},
        {"2004/02/004.jpg", 768, 1024, "14/02/2004", S::Forest, L::Grey,
         "Promenade en forêt\r\nBoue et feuilles mortes, bottes indispensables"},
        {"2004/02/005.jpg", 1024, 768, "18/02/2004", S::Snow, L::Day,
         "Neige tardive\r\nLe jardin tout blanc au réveil"},
        {"2004/02/006.jpg", 1024, 768, "22/02/2004", S::Village, L::Day,
         "Carnaval de l'école\r\nDéguisements et crêpes au goûter"},

        {"2004/05/001.jpg", 1600, 1200, "01/05/2004", S::Hills, L::Day,
         "Printemps en Bourgogne\r\nColza en fleur, les champs tout jaunes"},
        {"2004/05/002.jpg", 1024, 768, "02/05/2004", S::Village, L::Day,
         "Printemps en Bourgogne\r\nVignes et village de Meursault"},
        {"2004/05/003.jpg", 768, 1024, "08/05/2004", S::Forest, L::Day,
         "Randonnée à vélo\r\nSentier en forêt, 45 km aujourd'hui"},
        {"2004/05/004.jpg", 1024, 768, "09/05/2004", S::Hills, L::Day,
         "Randonnée à vélo\r\nPause pique-nique au bord du canal"},
        {"2004/05/005.jpg", 1024, 768, "15/05/2004", S::Sea, L::Day,
         "Lac de Panthier\r\nBaignade trop froide, l'eau à 14 °C"},
        {"2004/05/006.jpg", 768, 1024, "16/05/2004", S::Forest, L::Grey,
         "Abbaye de Fontenay\r\nLe cloître, calme et lumière douce"},
        {"2004/05/007.jpg", 1600, 1200, "22/05/2004", S::Village, L::Sunset,
         "Fête du village\r\nBal populaire en famille et feu d'artifice"},
        {"2004/05/008.jpg", 1024, 768, "29/05/2004", S::Hills, L::Sunset,
         "Coucher de soleil sur les vignes\r\nFin d'un beau week-end de mai"},

        {"A_Trier/IMG_0412.jpg", 1024, 768, "03/06/2004", S::Sea, L::Day,
         "À trier : la plage de Deauville\r\nEnvoyée par Hélène"},
        {"A_Trier/IMG_0413.jpg", 768, 1024, "05/06/2004", S::Forest, L::Day, nullptr},
        {"A_Trier/IMG_0415.jpg", 1024, 768, "06/06/2004", S::Village, L::Sunset, nullptr},
    };
    return photos;
}

namespace {

// The marker names the album's version, so that an older album is redone.
const char* const CompleteMarker = ".demo-complete-2";

struct Camera {
    const char* make;
    const char* model;
    const char* owner;  // Canon cameras keep one in their maker note
};

constexpr Camera Cameras[] = {
    {"Canon", "Canon EOS 300D DIGITAL", "Famille Durand"},
    {"NIKON CORPORATION", "NIKON D70", nullptr},
    {"FUJIFILM", "FinePix S5000", nullptr},
    {"Canon", "Canon PowerShot A70", "Mamie"},
};

// "14/07/2003" as the EXIF date "2003:07:14", with a time of day.
std::string ExifDate(const char* date, std::size_t index)
{
    const std::string d(date);
    char time[16];
    std::snprintf(time, sizeof time, " %02zu:%02zu:%02zu", 9 + index % 10, (index * 7) % 60, (index * 13) % 60);
    return d.substr(6, 4) + ":" + d.substr(3, 2) + ":" + d.substr(0, 2) + time;
}

// The shooting date and the camera, in both byte orders across the album.
JpegMarker ExifFor(const DemoPhoto& photo, std::size_t index)
{
    const Camera& camera = Cameras[index % std::size(Cameras)];
    ExifIfd exif;
    exif.Ascii(0x9003, ExifDate(photo.date, index));
    if (camera.owner)
        exif.MakerNote(CanonMakerNote(camera.owner));
    ExifIfd ifd0;
    ifd0.Ascii(0x010F, camera.make).Ascii(0x0110, camera.model).Ascii(0x0132, ExifDate(photo.date, index));
    ifd0.SubIfd(0x8769, exif);
    const ExifByteOrder order = index % 2 ? ExifByteOrder::Motorola : ExifByteOrder::Intel;
    return {JPEG_APP0 + 1, ExifPayload(ifd0, order)};
}

void WriteBytes(const QString& path, const std::string& bytes)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes.data(), qint64(bytes.size())) != qint64(bytes.size()) ||
        !file.commit())
        throw std::runtime_error("cannot write " + path.toStdString());
}

void MakeFolder(const QString& path)
{
    if (!QDir().mkpath(path))
        throw std::runtime_error("cannot create " + path.toStdString());
}

}  // namespace

int WriteDemoAlbum(const QString& folder)
{
    const QDir root(folder);
    if (QFileInfo::exists(root.filePath(CompleteMarker)))
        return 0;
    const std::vector<DemoPhoto>& photos = DemoPhotos();
    for (std::size_t i = 0; i < photos.size(); ++i) {
        const DemoPhoto& photo = photos[i];
        const QString path = root.filePath(QString::fromLatin1(photo.path));
        MakeFolder(QFileInfo(path).path());
        WriteBytes(path, EncodeJpeg(PaintDemoPhoto(photo, std::uint32_t(i + 1)), 85, {ExifFor(photo, i)}));
        if (photo.comment) {
            const QString commentPath = path.left(path.lastIndexOf('.')) + ".txt";
            WriteBytes(commentPath, ToAnsi(QString::fromUtf8(photo.comment)));
        }
    }
    // Written last, so an interrupted run is done again from the start.
    WriteBytes(root.filePath(CompleteMarker), "");
    return int(photos.size());
}
