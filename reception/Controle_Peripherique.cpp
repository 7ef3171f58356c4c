#include "Controle_Peripherique.h"

#include "Liste_Peripheriques.h"

namespace Controle_Peripherique {

QStringList Presents()
{
    // The same list the device menus offer, so that a message never leaves out a
    // device the menu would propose.
    QStringList presents;
    for (const Liste_Peripheriques::Peripherique &p : Liste_Peripheriques::Presents())
        presents.append(p.chemin);
    return presents;
}

} // namespace Controle_Peripherique
