/*
 * Finds a font scale and stretch at which a set of captions fits: Ajuster measures each one in its
 * own scaled font through Largeur, then applies what fitted to the caller's font.
 */
#include "Police.h"

#include <QFontMetricsF>

#include <cmath>

namespace Police {

namespace {

QFont Mise_A_L_Echelle(QFont police, double facteur, int etirement)
{
    // Needs a font sized in points: pointSizeF() is -1 for one sized in pixels.
    police.setPointSizeF(police.pointSizeF() * facteur);
    police.setStretch(etirement);
    return police;
}

QString Sans_Esperluette(const QString &texte)
{
    QString visible = texte;
    // Doubled ampersands are set aside first, or the removal would take them too: "R&&D &Port" is
    // measured as "R&D Port".
    visible.replace(QLatin1String("&&"), QLatin1String("\x01"));
    visible.remove(u'&');
    visible.replace(u'\x01', u'&');
    return visible;
}

} // namespace

QFont Police_De_Base()
{
    QFont police(QStringLiteral("Arial"));
    police.setStyleHint(QFont::SansSerif);
    police.setPointSizeF(8.0);
    return police;
}

int Largeur(const QFont &police, const QString &texte)
{
    return static_cast<int>(std::ceil(QFontMetricsF(police).horizontalAdvance(Sans_Esperluette(texte))));
}

QFont Ajuster(const QFont &police, const QList<Texte_A_Placer> &textes)
{
    for (double facteur = 1.0; facteur > 0.6; facteur -= 0.0625) {
        for (int etirement : {int(QFont::Unstretched), int(QFont::SemiCondensed)}) {
            bool tout_tient = true;
            for (const Texte_A_Placer &t : textes) {
                if (Largeur(Mise_A_L_Echelle(t.police, facteur, etirement), t.texte) > t.largeur) {
                    tout_tient = false;
                    break;
                }
            }
            if (tout_tient)
                return Mise_A_L_Echelle(police, facteur, etirement);
        }
    }
    // Even the last step tried, 0.625 (8 points down to 5), was too wide for some text; that size
    // is the floor.
    return Mise_A_L_Echelle(police, 0.625, QFont::SemiCondensed);
}

QFont Ajuster_Titre(QFont police, const QString &texte, int largeur)
{
    return Ajuster(police, {{texte, largeur, police}});
}

} // namespace Police
