/*
 * Builds the tooltip and the description shown for a serial port: the device it leads to, whether
 * that device is present, and which setting in which file decides it. The mapping is only read,
 * and `fichier` is merely quoted.
 */
#include "Textes_Port.h"

#include "Liste_Peripheriques.h"
#include "Peripheriques.h"
#include "Ports_Series.h"

#include <QFileInfo>
#include <QTextDocument>

Textes_Port::Textes Textes_Port::Decrire(int port, const QString &fichier)
{
    // When the mapping is not valid, its path is quoted but never looked up.
    const Ports_Series::Correspondance c = Ports_Series::Peripherique(port);
    const QString numero = QString::number(port);
    Textes t;
    if (!c.valide) {
        t.bulle = QStringLiteral("Com %1 : « %2 » ne désigne pas un périphérique utilisable.")
                      .arg(numero, c.chemin);
        t.description = QStringLiteral("Port série %1 : « %2 » ne désigne pas un périphérique utilisable")
                            .arg(numero, c.chemin);
    } else {
        const QString etat = Peripheriques::Est_Present(c.chemin) ? QStringLiteral("présent")
                                                                  : QStringLiteral("absent en ce moment");
        // A device known by two names (a stable link and the device it leads to) shows both.
        const QString reel = QFileInfo(c.chemin).canonicalFilePath();
        // The canonical path is empty when the device is absent, and equal to the path when that
        // is no link; both cases fall back on the stable link. A link leading to /dev/ttyUSB0 is
        // shown as "link (/dev/ttyUSB0)".
        const QString autre_nom =
            !reel.isEmpty() && reel != c.chemin ? reel : Liste_Peripheriques::Lien_Stable(c.chemin);
        const QString nom = autre_nom.isEmpty() ? c.chemin
                                                : QStringLiteral("%1 (%2)").arg(c.chemin, autre_nom);
        // One arg() call with all the values: a "%2" inside a path is then left as it is.
        t.bulle = QStringLiteral("Com %1 : %2, %3.").arg(numero, nom, etat);
        t.description = QStringLiteral("Port série %1, relié à %2 (%3)").arg(numero, c.chemin, etat);
    }
    t.bulle += (c.configure ? QStringLiteral("\nChoisi par %1= dans la section [%2] de %3.")
                            : QStringLiteral("\nPar défaut ; %1= dans la section [%2] de %3 le change."))
                   .arg(Ports_Series::Cle(port), Ports_Series::Section(), fichier);
    // Added before the markup test, so that the whole tooltip is escaped together.
    t.bulle += QStringLiteral("\nClic droit : choisir le périphérique");
    // The path comes from a file the user edits: never let it pass for markup.
    if (Qt::mightBeRichText(t.bulle))
        t.bulle = QStringLiteral("<p style='white-space:pre'>%1</p>")
                      .arg(t.bulle.toHtmlEscaped().replace(u'\n', QStringLiteral("<br>")));
    return t;
}
