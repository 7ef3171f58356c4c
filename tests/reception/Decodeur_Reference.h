#pragma once
// The frame scan and the hexadecimal dump written out step by step as the robot's
// protocol describes them (and the continuous rule, read on the whole stream): 1-based positions, an upper
// bound fixed at the start of each pass, a fresh pass after every cut. Deliberately naive (it copies on
// every cut, it formats byte by byte): it is the yardstick for the fast decoder, in the tests and in the
// fuzz targets, not a second implementation of it.

#include "Decodeur.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <QPair>
#include <QString>

namespace Decodeur_Reference {

using Appel = QPair<int, int>; // (bar index, value)
using Appels = QList<Appel>;

// A frame FF 00 i v (i up to 7) the scan read, and what became of it.
struct Vue
{
    qsizetype position; // of its marker in the chunk given, from 0
    int index;
    int valeur;
    Decodeur::Sort_Trame sort;
    friend bool operator==(const Vue &, const Vue &) = default;
};
using Vues = QList<Vue>;

// With `vues`, it also notes every frame it reads.
inline void Decoder_Trames(QByteArray &Tampon, Appels &appels, Vues *vues = nullptr)
{
    using Decodeur::Sort_Trame;
    const int longueur_donnee = int(Tampon.size());
    bool nouvelle_passe = true;
    while (nouvelle_passe) {
        nouvelle_passe = false;
        const int n = int(Tampon.size());
        const int decalage = longueur_donnee - n; // what earlier passes cut off
        for (int v = 1; v <= n; ++v) {
            auto code = [&Tampon](int position) { return int(quint8(Tampon.at(position - 1))); };
            if (v > Tampon.size() || code(v) != 255)
                continue;
            if (n < v + 3)
                continue;
            const int b1 = code(v + 1);
            const int b2 = code(v + 2);
            const int b3 = code(v + 3);
            const bool vue = b1 == 0 && b2 <= 7;
            if (n > 4) {
                if (vue && vues)
                    vues->append({decalage + v - 1, b2, b3,
                                  v + 3 < n ? Sort_Trame::Suivie_D_Octets : Sort_Trame::Precedee_D_Octets});
                Tampon = Tampon.right(n - 3 - v);
                nouvelle_passe = true;
                break;
            }
            Tampon.clear();
            if (b1 == 0 && b2 >= 0 && b2 <= 6)
                appels.append({b2, b3});
            if (vue && vues)
                vues->append({decalage + v - 1, b2, b3,
                              b2 <= 6 ? Sort_Trame::Appliquee : Sort_Trame::Barre_Hors_Portee});
        }
    }
}

// The continuous rule read literally on a whole stream, whatever blocks it came in: at
// each byte, four bytes FF 00 i v with i up to 7 are a frame and are taken whole (i up to 6
// moves bar i); anything else is passed over by one byte.
inline Appels Decoder_Flux(const QByteArray &flux)
{
    Appels appels;
    qsizetype p = 0;
    const auto code = [&flux](qsizetype i) { return int(quint8(flux.at(i))); };
    while (p + 4 <= flux.size()) {
        if (code(p) == 0xFF && code(p + 1) == 0 && code(p + 2) <= 7) {
            if (code(p + 2) <= 6)
                appels.append({code(p + 2), code(p + 3)});
            p += 4;
        } else {
            ++p;
        }
    }
    return appels;
}

// Each byte's code in upper-case hexadecimal without leading zeros, then a blank.
inline QString Format_Hexa(QByteArrayView chunk)
{
    QString texte;
    for (const char c : chunk)
        texte += QString::number(quint8(c), 16).toUpper() + u' ';
    return texte;
}

} // namespace Decodeur_Reference
