// What assistive technology is told of a frame marked in the dump: the sentence said
// for the mark at the cursor, and the text attributes over the frame's characters.
// The colours are those the painter gives the mark, so that "read attributes" tells
// what the eye sees.

#include "Zone_Reception_Accessible.h"

#include "Couleurs_Barres.h"

#include <QPalette>

namespace {

using Decodeur::Sort_Trame;

// Why a frame did not act, in a few words that read well aloud; empty when it acted.
QString Raison(const Zone_Reception::Marque_Visible &marque)
{
    switch (marque.sort) {
    case Sort_Trame::Appliquee: return {};
    case Sort_Trame::Suivie_D_Octets: return QStringLiteral("suivie d'autres octets dans le même bloc");
    case Sort_Trame::Precedee_D_Octets: return QStringLiteral("précédée d'autres octets dans le même bloc");
    case Sort_Trame::Barre_Hors_Portee: return QStringLiteral("les trames ne règlent que les barres 0 à 6");
    }
    return {};
}

// "rgb(r,g,b)", as text attributes write colours.
QString Rgb(const QColor &couleur)
{
    return QStringLiteral("rgb(%1,%2,%3)").arg(couleur.red()).arg(couleur.green()).arg(couleur.blue());
}

// `couleur` laid over `fond` with the opacity `alpha` (0 to 255), as the painter fills it.
QColor Melange(const QColor &couleur, int alpha, const QColor &fond)
{
    const auto canal = [alpha](int c, int f) { return (c * alpha + f * (255 - alpha) + 127) / 255; };
    return QColor(canal(couleur.red(), fond.red()), canal(couleur.green(), fond.green()),
                  canal(couleur.blue(), fond.blue()));
}

} // namespace

QString Zone_Reception_Accessible::Phrase_Marque(const Zone_Reception::Marque_Visible &marque)
{
    if (marque.sort == Sort_Trame::Appliquee)
        return QStringLiteral("Trame appliquée : barre %1 réglée à %2.")
            .arg(marque.index)
            .arg(marque.valeur);
    return QStringLiteral("Trame sans effet pour la barre %1, valeur %2 : %3.")
        .arg(marque.index)
        .arg(marque.valeur)
        .arg(Raison(marque));
}

QString Zone_Reception_Accessible::Attributs_Marque(const Zone_Reception::Marque_Visible &marque,
                                                    const QPalette &couleurs)
{
    // No blank after the separators, and none of ':' or ';' in a value: Qt's Linux
    // bridge splits the text on them as it stands.
    const bool agie = marque.sort == Sort_Trame::Appliquee;
    QString attributs = QStringLiteral("orvanne-trame:%1;barre:%2;valeur:%3;")
                            .arg(agie ? QStringLiteral("agie") : QStringLiteral("vue"))
                            .arg(marque.index)
                            .arg(marque.valeur);
    if (!agie)
        attributs += QStringLiteral("raison:%1;").arg(Raison(marque));
    const QColor barre = Couleurs_Barres::Couleur(marque.index);
    if (agie) {
        // Bold in the bar's colour, over a light wash of it.
        attributs += QStringLiteral("color:%1;background-color:%2;font-weight:700;")
                         .arg(Rgb(barre), Rgb(Melange(barre, Couleurs_Barres::Opacite_Fond_Marque,
                                                      couleurs.color(QPalette::Base))));
    } else {
        // Grey, underlined in the bar's colour: the palette's grey is a see-through text
        // colour, told as it shows over the background.
        const QColor gris = couleurs.color(QPalette::PlaceholderText);
        attributs += QStringLiteral("color:%1;text-underline-type:single;text-underline-color:%2;")
                         .arg(Rgb(Melange(gris, gris.alpha(), couleurs.color(QPalette::Base))), Rgb(barre));
    }
    return attributs;
}
