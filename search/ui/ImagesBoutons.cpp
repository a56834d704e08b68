#include "search/ui/ImagesBoutons.h"

#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

namespace {

constexpr int Cote = 16;

QPen Trait(QColor couleur, qreal epaisseur)
{
    return QPen(couleur, epaisseur, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
}

void DessineEffacer(QPainter& p)
{
    // A rubber lying on its side: a pink end and a blue sleeve.
    p.translate(8, 8);
    p.rotate(-35);
    p.setPen(Trait(QColor(60, 60, 60), 1));
    p.setBrush(QColor(240, 130, 150));
    p.drawRoundedRect(QRectF(-7, -3.5, 6, 7), 1.5, 1.5);
    p.setBrush(QColor(70, 110, 200));
    p.drawRoundedRect(QRectF(-1, -3.5, 8, 7), 1.5, 1.5);
}

void DessinePlus(QPainter& p)
{
    p.setPen(Trait(QColor(20, 140, 40), 3.2));
    p.drawLine(QPointF(8, 2.5), QPointF(8, 13.5));
    p.drawLine(QPointF(2.5, 8), QPointF(13.5, 8));
}

void DessineMoins(QPainter& p)
{
    p.setPen(Trait(QColor(200, 30, 30), 3.2));
    p.drawLine(QPointF(2.5, 8), QPointF(13.5, 8));
}

void DessineRecharger(QPainter& p)
{
    // The database: a cylinder of three discs.
    const QColor bord(40, 60, 110);
    p.setPen(Trait(bord, 1));
    p.setBrush(QColor(120, 160, 220));
    p.drawRect(QRectF(2.5, 3.5, 11, 9));
    p.setPen(Qt::NoPen);
    p.drawEllipse(QRectF(2.5, 10, 11, 5));
    p.setPen(Trait(bord, 1));
    p.setBrush(Qt::NoBrush);
    p.drawArc(QRectF(2.5, 10, 11, 5), 180 * 16, 180 * 16);
    p.drawArc(QRectF(2.5, 6.5, 11, 5), 180 * 16, 180 * 16);
    p.setBrush(QColor(190, 215, 250));
    p.drawEllipse(QRectF(2.5, 1, 11, 5));
}

void DessineOk(QPainter& p)
{
    p.setPen(Trait(QColor(20, 140, 40), 2.8));
    QPainterPath coche;
    coche.moveTo(2.5, 8.5);
    coche.lineTo(6.5, 12.5);
    coche.lineTo(13.5, 3.5);
    p.drawPath(coche);
}

void DessineAfficher(QPainter& p)
{
    // A small photo: sky, sun and a green hill in a frame.
    p.setPen(Trait(QColor(60, 60, 60), 1));
    p.setBrush(QColor(150, 200, 250));
    p.drawRect(QRectF(1.5, 2.5, 13, 11));
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(250, 210, 60));
    p.drawEllipse(QRectF(9, 4, 3.5, 3.5));
    p.setBrush(QColor(60, 150, 60));
    QPainterPath colline;
    colline.moveTo(2, 13);
    colline.quadTo(6, 6, 14, 13);
    p.drawPath(colline);
}

QImage Dessine(TImageBouton image)
{
    QImage pixels(Cote, Cote, QImage::Format_ARGB32_Premultiplied);
    pixels.fill(Qt::transparent);
    QPainter p(&pixels);
    p.setRenderHint(QPainter::Antialiasing);
    switch (image) {
    case TImageBouton::Effacer:
        DessineEffacer(p);
        break;
    case TImageBouton::Ajouter:
        DessinePlus(p);
        break;
    case TImageBouton::Soustraire:
        DessineMoins(p);
        break;
    case TImageBouton::Recharger:
        DessineRecharger(p);
        break;
    case TImageBouton::Ok:
        DessineOk(p);
        break;
    case TImageBouton::Afficher:
        DessineAfficher(p);
        break;
    }
    return pixels;
}

// The disabled state: the same shapes in a light grey.
QImage Grise(QImage pixels)
{
    pixels = pixels.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < pixels.height(); ++y) {
        auto* ligne = reinterpret_cast<QRgb*>(pixels.scanLine(y));
        for (int x = 0; x < pixels.width(); ++x) {
            const int gris = 128 + qGray(ligne[x]) / 3;
            ligne[x] = qRgba(gris, gris, gris, qAlpha(ligne[x]));
        }
    }
    return pixels;
}

}  // namespace

QIcon ImageBouton(TImageBouton image)
{
    const QImage couleur = Dessine(image);
    QIcon icone;
    icone.addPixmap(QPixmap::fromImage(couleur), QIcon::Normal);
    icone.addPixmap(QPixmap::fromImage(Grise(couleur)), QIcon::Disabled);
    return icone;
}
