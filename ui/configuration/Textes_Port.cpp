/*
 * Builds the French tooltip and screen-reader line of a serial port from its mapping. Both texts
 * separate three cases: a network source, a path that is not usable, and a device, the only one
 * described as present or absent. Decrire uses one reading of the mapping and one presence check
 * for both texts, so they cannot contradict each other.
 */
#include "Textes_Port.h"

#include "Adresse_Reseau.h"
#include "Controle_Peripherique.h"
#include "Liste_Peripheriques.h"
#include "Ports_Series.h"

#include <QFileInfo>
#include <QTextDocument>

namespace {

QString Etat(bool present)
{
    return present ? QStringLiteral("présent") : QStringLiteral("absent en ce moment");
}

// A robot on the network is not a device: it is neither present nor absent.
bool Present(const Ports_Series::Correspondance &c)
{
    // The order matters: an invalid path or a network source is ruled out before the device check,
    // which therefore sees only valid device paths.
    return c.valide && !Adresse_Reseau::Est_Reseau(c.chemin) && Controle_Peripherique::Est_Present(c.chemin);
}

// `present` counts only in the last case; the first two return without looking at it.
QString Description(const Ports_Series::Correspondance &c, bool present)
{
    if (c.valide && Adresse_Reseau::Est_Reseau(c.chemin))
        return QStringLiteral("Port série %1, relié à la source réseau %2")
            .arg(QString::number(c.port), c.chemin);
    if (!c.valide)
        return QStringLiteral("Port série %1 : « %2 » ne désigne pas un périphérique utilisable")
            .arg(QString::number(c.port), c.chemin);
    return QStringLiteral("Port série %1, relié à %2 (%3)")
        .arg(QString::number(c.port), c.chemin, Etat(present));
}

} // namespace

QString Textes_Port::Description(int port)
{
    const Ports_Series::Correspondance c = Ports_Series::Peripherique(port);
    // The :: is needed: inside this function the plain name finds Textes_Port::Description, which
    // hides the helper above.
    return ::Description(c, Present(c));
}

Textes_Port::Textes Textes_Port::Decrire(int port, const QString &fichier)
{
    const Ports_Series::Correspondance c = Ports_Series::Peripherique(port);
    const bool present = Present(c);
    const QString numero = QString::number(port);
    Textes t{{}, ::Description(c, present)};
    if (c.valide && Adresse_Reseau::Est_Reseau(c.chemin)) {
        t.bulle = QStringLiteral("Com %1 : source réseau %2 ; les réglages de ligne ne s'y appliquent pas.")
                      .arg(numero, c.chemin);
    } else if (!c.valide) {
        t.bulle = QStringLiteral("Com %1 : « %2 » ne désigne pas un périphérique utilisable.")
                      .arg(numero, c.chemin);
    } else {
        // A device known by two names (a stable link and the device it leads to) shows both.
        const QString reel = QFileInfo(c.chemin).canonicalFilePath();
        // Works both ways. A link shows its target, as in "/dev/robot (/dev/ttyUSB0)"; a path that
        // resolves to itself, or to nothing because it is absent, is asked for its stable link
        // instead.
        const QString autre_nom =
            !reel.isEmpty() && reel != c.chemin ? reel : Liste_Peripheriques::Lien_Stable(c.chemin);
        const QString nom = autre_nom.isEmpty() ? c.chemin
                                                : QStringLiteral("%1 (%2)").arg(c.chemin, autre_nom);
        t.bulle = QStringLiteral("Com %1 : %2, %3.").arg(numero, nom, Etat(present));
    }
    // The parentheses make arg() fill whichever sentence was chosen. All three values go in with
    // one call, so a %1 inside the file's name is not taken for a placeholder.
    t.bulle += (c.configure ? QStringLiteral("\nChoisi par %1= dans la section [%2] de %3.")
                            : QStringLiteral("\nPar défaut ; %1= dans la section [%2] de %3 le change."))
                   .arg(Ports_Series::Cle(port), Ports_Series::Section(), fichier);
    // Last piece of the text: the markup test below must see the whole tooltip, since anything
    // added later would escape neither the test nor the conversion of line breaks.
    t.bulle += QStringLiteral("\nClic droit : choisir le périphérique");
    // The path comes from a file the user edits: never let it pass for markup.
    if (Qt::mightBeRichText(t.bulle))
        t.bulle = QStringLiteral("<p style='white-space:pre'>%1</p>")
                      .arg(t.bulle.toHtmlEscaped().replace(u'\n', QStringLiteral("<br>")));
    return t;
}
