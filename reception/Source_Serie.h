#pragma once
// A robot on a serial device (its path, /dev/ttyUSB0 or a link to it): the serial link
// opened with the line settings, and the watch for the device when it is missing at
// the opening or lost later. A device watched for is reopened as it was, provided what
// comes back under its name is that device; a pseudo-terminal named by its number is
// never watched, since whatever takes that number next is someone else's terminal.

#include "Source_Octets.h"

class Liaison_Serie;
class Surveillance_Peripherique;

class Source_Serie : public Source_Octets
{
    Q_OBJECT

public:
    explicit Source_Serie(QObject *parent = nullptr);
    ~Source_Serie() override;

    Echec Ouvrir(const Ouverture &ouverture) override;
    void Fermer() override;
    bool Est_Ouvert() const override;
    bool Reprend() const override;
    QString Description() const override;
    QString Ligne_En_Service() const override;
    std::optional<Identite_Peripherique> Identite() const override;
    std::optional<Compteurs_Noyau::Compteurs> Compteurs_Erreurs() const override;
    qint64 Octets_En_Attente() const override;
    Octets_Horodates Lire_Tout() override;

private:
    bool Attendre_Retour(bool perte);

    Liaison_Serie *m_liaison;
    Surveillance_Peripherique *m_surveillance;
    Ouverture m_ouverture;
};
