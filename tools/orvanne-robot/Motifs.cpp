#include "Motifs.h"

#include <algorithm>
#include <utility>

namespace Robot {

QByteArray Trame(int index, int valeur)
{
    QByteArray trame(4, '\0');
    trame[0] = char(0xFF);
    trame[2] = char(index);
    trame[3] = char(valeur);
    return trame;
}

QByteArray Trame_Balayage(qint64 numero)
{
    constexpr int Pas = 32;
    constexpr int Avance_Par_Barre = 64;
    constexpr int Periode = 512; // up from 0 to 256, down again; 256 is shown as 255
    const int barre = int(numero % Barres_Adressables);
    const qint64 tour = numero / Barres_Adressables;
    const int phase = int((tour * Pas + qint64(barre) * Avance_Par_Barre) % Periode);
    const int valeur = phase <= Periode / 2 ? phase : Periode - phase;
    return Trame(barre, std::min(valeur, 255));
}

Generateur::Generateur(const Options &options)
    : options_(options)
    , graine_(options.graine.value_or(QRandomGenerator::system()->generate()))
    , hasard_(graine_)
{
}

std::optional<QByteArray> Generateur::Piece_Suivante()
{
    switch (options_.motif) {
    case Motif::Balayage:
        return Trame_Balayage(commencees_);
    case Motif::Aleatoire: {
        const int index = int(hasard_.bounded(Barres_Adressables));
        return Trame(index, int(hasard_.bounded(256)));
    }
    case Motif::Octets:
        if (options_.octets.isEmpty())
            return std::nullopt;
        if (position_ >= options_.octets.size()) {
            if (!options_.en_boucle)
                return std::nullopt;
            position_ = 0;
        }
        // Fixed bytes are cut every four bytes, whatever they hold: the user's
        // bytes go out exactly as given, stray or not.
        const QByteArray piece = options_.octets.mid(position_, 4);
        position_ += piece.size();
        return piece;
    }
    return std::nullopt;
}

std::optional<Salve> Generateur::Suivante()
{
    if (!queue_.isEmpty())
        return Salve{std::exchange(queue_, {}), 0};

    Salve salve;
    while (salve.trames < options_.trames_par_salve) {
        if (options_.nombre > 0 && commencees_ >= options_.nombre)
            break;
        std::optional<QByteArray> piece = Piece_Suivante();
        if (!piece)
            break;
        ++commencees_;
        ++salve.trames;

        if (options_.anomalies.isEmpty() || commencees_ % options_.anomalie_une_sur != 0) {
            salve.octets += *piece;
            continue;
        }
        const Anomalie anomalie = options_.anomalies.at(anomalies_++ % options_.anomalies.size());
        switch (anomalie) {
        case Anomalie::Coupee:
            if (piece->size() >= 2) {
                // The burst ends in the middle of the frame; the rest follows
                // after the gap, as its own burst.
                const qsizetype coupure = piece->size() / 2;
                salve.octets += piece->left(coupure);
                queue_ = piece->mid(coupure);
                return salve;
            }
            break;
        case Anomalie::Parasites:
            salve.octets += Octet_Parasite;
            break;
        case Anomalie::Valeur_FF:
            if (piece->size() > 3)
                (*piece)[3] = char(0xFF);
            break;
        case Anomalie::Index_7:
            if (piece->size() > 2)
                (*piece)[2] = char(Barres_Adressables);
            break;
        }
        salve.octets += *piece;
    }
    if (salve.trames == 0)
        return std::nullopt;
    return salve;
}

} // namespace Robot
