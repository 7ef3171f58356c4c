#pragma once
// A reception area alone in a window, at the size it has in the receiver (4215 × 2295
// twips, 281 × 153 pixels) unless told otherwise. The window is shown, as the receiver
// is, so that a size given to the area applies at once: a hidden window defers its
// resize events until it is shown. Recevoir feeds it a block as the receive cycle does.

#include "Decodeur.h"
#include "Zone_Reception.h"

#include <QByteArray>
#include <QList>
#include <QSize>
#include <QWidget>

inline constexpr QSize Taille_Reelle(281, 153);

struct Banc
{
    explicit Banc(QSize taille = Taille_Reelle)
    {
        fenetre.resize(1000, 700);
        zone->setGeometry(QRect(QPoint(10, 10), taille));
        fenetre.show();
    }
    QWidget fenetre;
    Zone_Reception *zone = new Zone_Reception(&fenetre);
};

// One block received, as the receive cycle feeds the area: its dump, then the frames
// the scan by blocks read in it.
inline void Recevoir(Zone_Reception &zone, const QByteArray &bloc)
{
    zone.appendText(Decodeur::Format_Hexa(bloc));
    QByteArray Tampon = bloc;
    QList<Decodeur::Trame_Vue> vues;
    Decodeur::Decoder_Trames(Tampon, {}, [&vues](const Decodeur::Trame_Vue &vue) { vues.append(vue); });
    if (!vues.isEmpty())
        zone.Marquer_Trames(vues);
}
