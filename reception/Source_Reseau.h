#pragma once
// What a robot's network sources share: the bytes received and not yet read, kept in
// arrival order, and the trying again. A source is opened on an address and keeps
// trying to reach it until it is closed: an attempt that fails, or a source that
// fails once open, is tried again after 0.5 s, then after twice as long each time
// up to 5 s. Nothing runs between attempts but that one timer, and no timer at all
// while the source is open. A source only receives: nothing here ever sends a byte.
//
// The bytes waiting are bounded (Attente_Maximale): a robot that sends faster than the
// receive cycle reads never makes the program hold more. A TCP source then stops taking
// bytes from its socket until the cycle has read, and TCP slows the robot down: nothing
// is lost. A UDP source cannot hold the robot back: a datagram that does not fit is
// dropped, and counted (Prendre_Pertes).

#include "Adresse_Reseau.h"
#include "Echec.h"
#include "Source_Octets.h"

#include <QByteArray>

class QAbstractSocket;
class QTimer;

class Source_Reseau : public Source_Octets
{
    Q_OBJECT

public:
    static constexpr int Premiere_Reprise_Ms = 500;
    static constexpr int Derniere_Reprise_Ms = 5000;

    explicit Source_Reseau(QObject *parent = nullptr);
    ~Source_Reseau() override;

    // Reads the address (tcp://HÔTE:PORT, udp://…), then opens it as below; the line
    // settings do not concern a network source. An address that does not read is
    // refused, and nothing is tried.
    Echec Ouvrir(const Ouverture &ouverture) override;
    // Closes what was open, then begins reaching `adresse`, and keeps trying until it
    // answers or Fermer is called. An attempt that ends at once (a UDP port bound, or
    // refused) has ended when this returns; the others end later, told by signals.
    void Ouvrir(const Adresse_Reseau::Adresse &adresse);

    // Closes the source and stops trying; the bytes not yet read go with it. Does
    // nothing when already closed.
    void Fermer() override;

    bool Est_Ouvert() const override { return m_ouvert; }
    // Opened and not closed since: open, or trying to be.
    bool Active() const { return m_active; }
    bool Reprend() const override { return m_active && !m_ouvert; }
    const Adresse_Reseau::Adresse &Adresse() const { return m_adresse; }

    QString Description() const override;
    QString Remarque() const override;
    QString Ligne_En_Service() const override;

    // The most bytes waiting to be read: 4 MiB, some 160 s of the fastest serial line.
    static constexpr qint64 Attente_Maximale = 4 * 1024 * 1024;
    // Bytes received stay readable after the source fails, until read or Fermer.
    qint64 Octets_En_Attente() const override { return m_attente.size(); }
    Octets_Horodates Lire_Tout() override;
    Pertes_Attente Prendre_Pertes() override;

    // How long the source waits before its next attempt; 0 when none is due (the
    // source is open, an attempt is under way, or it is closed).
    int Reprise_Programmee_Ms() const;
    // The first wait and the longest one (Premiere_Reprise_Ms and Derniere_Reprise_Ms
    // unless set); from the next opening or success on. Tests shorten them.
    void Regler_Reprises(int premiere_ms, int derniere_ms);

Q_SIGNALS:
    // Ouverte: the source is open, connected or listening (also when that happens
    // within Ouvrir). Tentative_Echouee: an attempt failed; another one follows by
    // itself. Liaison_Perdue: the source was open and is no more; it is tried again by
    // itself.

protected:
    // Begins one attempt at Adresse(); it ends in Reussir or Echouer, now or later.
    virtual void Tenter() = 0;
    // Drops the socket without a word: nothing more comes of it.
    virtual void Couper() = 0;

    void Reussir();
    void Echouer(const Echec &echec);
    void Perdre(const Echec &echec);
    void Recevoir(const QByteArray &octets);
    // How many more bytes may wait.
    qint64 Place() const { return Attente_Maximale - m_attente.size(); }
    // A datagram of `octets` bytes dropped for want of room.
    void Perdre_Datagramme(qint64 octets);
    // The cycle has read: room is free again. Called after Lire_Tout has taken the bytes.
    virtual void Place_Liberee() {}
    // Lets `socket` (none: nothing) go without a word from it; deleted later, since
    // this may run inside one of its own signals.
    void Lacher(QAbstractSocket *socket);

private:
    void Programmer_Reprise();
    void Reprendre();

    Adresse_Reseau::Adresse m_adresse;
    QString m_texte_adresse; // as the port's mapping writes it
    QTimer *m_reprise;
    int m_premiere_ms = Premiere_Reprise_Ms;
    int m_derniere_ms = Derniere_Reprise_Ms;
    int m_delai_ms = Premiere_Reprise_Ms; // before the next attempt after a failure
    bool m_active = false;
    bool m_ouvert = false;
    bool m_echec_dit = false; // a failure was told since the source was last open
    bool m_en_ouverture = false;
    Echec m_echec_ouverture; // the failure of the attempt Ouvrir made, if it ended at once
    Octets_Horodates m_attente;
    Pertes_Attente m_pertes; // since the last Prendre_Pertes
};
