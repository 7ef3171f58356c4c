#include "Lignes_Valeurs.h"

#include <cmath>

namespace Robot {

namespace {

QByteArray Fixe(double valeur, int decimales)
{
    return QByteArray::number(valeur, 'f', decimales); // a point, whatever the locale
}

QByteArray Entier(qint64 valeur)
{
    return QByteArray::number(valeur);
}

} // namespace

QByteArray Ligne_Valeurs(qint64 numero)
{
    if (numero <= 0)
        return QByteArrayLiteral("Démarrage du robot v1.2\r\n");
    const qint64 t = numero - 1;
    const qint64 tour = t / Lignes_Par_Cycle;
    const double phase = double(t % 10'000) / 10;
    QByteArray ligne;
    switch (t % Lignes_Par_Cycle) {
    case 0: // labels and units, separated by commas
        ligne = "dist:" + Entier(50 + std::lround(30 * std::sin(phase)))
                + ",batt:" + Fixe(7.4 - double(tour % 60) / 100, 2) + "V,charge:" + Entier(100 - tour % 100)
                + "%,boucle:" + Entier(10 + t % 5) + "ms";
        break;
    case 1:
        ligne = "vitesse=" + Fixe(0.5 * std::sin(phase / 2), 2) + " cap=" + Entier((tour * 7) % 360 - 180);
        break;
    case 2: ligne = "gauche,droite"; break; // a header, named by the line after it
    case 3: ligne = Entier(120 + tour % 7) + "," + Entier(118 + tour % 5); break;
    case 4: // spaces and a tab, a unit outside ASCII
        ligne = "dist:" + Entier(50 + std::lround(30 * std::sin(phase)))
                + " batt:" + Fixe(7.4 - double(tour % 60) / 100, 2)
                + "V\ttemp:" + Fixe(21.5 + std::sin(phase / 5), 1) + "°C";
        break;
    case 5: ligne = "accel: gyro:"; break; // labels alone, naming the bare values after
    case 6:
        ligne = Fixe(0.02 * std::cos(phase), 3) + " "
                + QByteArray::number(-1.5e-3 * std::cos(phase / 3), 'e', 2);
        break;
    default: ligne = "Tour " + Entier(tour + 1) + " terminé"; break; // text with a number: no value
    }
    return ligne + "\r\n";
}

} // namespace Robot
