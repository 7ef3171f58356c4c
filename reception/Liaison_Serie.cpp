#include "Liaison_Serie.h"

#include "Controle_Peripherique.h"
#include "Reglages_Ligne.h"

#include <QSerialPort>
#include <QStringList>

#include <utility>

Liaison_Serie::Liaison_Serie(QObject *parent) : QObject(parent), m_port(new QSerialPort(this))
{
    // No bound on what waits: every byte the device delivers is kept until Lire_Tout
    // takes it, so nothing is lost while the window is busy.
    connect(m_port, &QSerialPort::readyRead, this, [this] {
        Prendre_Arrivees();
        Q_EMIT Donnees_Arrivees();
    });
    connect(m_port, &QSerialPort::errorOccurred, this,
            [this](QSerialPort::SerialPortError erreur) { Erreur_Port(int(erreur)); });
}

Liaison_Serie::~Liaison_Serie()
{
    Fermer_Liaison();
}

bool Liaison_Serie::Est_Ouvert() const
{
    return m_port->isOpen();
}

void Liaison_Serie::Fermer_Liaison()
{
    m_attente.clear();
    Fermer_Port();
}

void Liaison_Serie::Fermer_Port()
{
    // QSerialPort::close() on a closed port reports NotOpenError: avoid it.
    if (!m_port->isOpen())
        return;
    const bool deja = m_operation_en_cours;
    m_operation_en_cours = true;
    m_port->close();
    m_operation_en_cours = deja;
}

QString Liaison_Serie::Peripherique() const
{
    return m_peripherique;
}

std::optional<Compteurs_Noyau::Compteurs> Liaison_Serie::Compteurs_Erreurs() const
{
#ifdef Q_OS_UNIX
    if (m_port->isOpen())
        return Compteurs_Noyau::Lire(int(m_port->handle()));
#endif
    return std::nullopt;
}

// Stamped as soon as the port has them: the read comes later.
void Liaison_Serie::Prendre_Arrivees()
{
    if (m_port->isOpen() && m_port->bytesAvailable() > 0)
        m_attente.Ajouter(m_port->readAll(), Horloge_Arrivees::Maintenant_Ms());
}

qint64 Liaison_Serie::Octets_En_Attente() const
{
    return m_attente.size() + (m_port->isOpen() ? m_port->bytesAvailable() : 0);
}

QByteArray Liaison_Serie::Lire_Tout()
{
    return Lire_Tout_Horodate().octets;
}

Octets_Horodates Liaison_Serie::Lire_Tout_Horodate()
{
    Prendre_Arrivees();
    return std::exchange(m_attente, {});
}

Echec Liaison_Serie::Ouvrir_Liaison(const QString &chemin, const QString &settings, int flux)
{
    Fermer_Liaison();
    m_peripherique = chemin;

    // Everything that needs no device is settled before the device is touched.
    const Reglages_Ligne::Lecture lecture = Reglages_Ligne::Lire(settings, flux);
    if (lecture.defaut)
        return lecture.defaut;
    if (const Echec echec = Controle_Peripherique::Avant_Ouverture(chemin))
        return echec;

    m_port->setPortName(chemin);
    Reglages_Ligne::Preparer(*m_port, lecture.reglages);

    m_operation_en_cours = true;
    Echec echec;
    if (!m_port->open(QIODevice::ReadOnly)) {
        echec = Ouverture_Refusee();
    } else if (const QList<Echec> refuses = Reglages_Ligne::Completer_Et_Verifier(*m_port, lecture.reglages);
               !refuses.isEmpty()) {
        m_port->close();
        QStringList textes;
        for (const Echec &refus : refuses)
            textes << refus.Message();
        echec = Echec(Cause::Reglages_Non_Tenus, {chemin, textes.join(QStringLiteral(", ni "))});
    } else {
        m_identite = Identite::Lire(chemin);
        if (!m_port->clear(QSerialPort::Input)) {
            // Opening does not empty the kernel's receive buffer; clear() does. Should
            // it fail, at least what Qt already holds is thrown away.
            m_port->readAll();
        }
        m_attente.clear();
    }
    m_operation_en_cours = false;
    return echec;
}

Echec Liaison_Serie::Ouverture_Refusee() const
{
    const QString detail = m_port->errorString();
    switch (m_port->error()) {
    case QSerialPort::DeviceNotFoundError: return Echec(Cause::Peripherique_Absent, {m_peripherique});
    case QSerialPort::PermissionError:
        if (const Echec droits = Controle_Peripherique::Droits(m_peripherique))
            return droits;
        // Readable but refused: another program holds the device's lock or its
        // exclusive mode (on Windows every open port is exclusive).
        return Echec(Cause::Peripherique_Occupe, {m_peripherique, detail});
    case QSerialPort::UnsupportedOperationError:
        // A character device that takes no line settings at all (/dev/null) is
        // no serial port; a serial port that takes these ones not is another matter.
        if (const Echec terminal = Controle_Peripherique::Terminal(m_peripherique))
            return terminal;
        return Echec(Cause::Parametres_Refuses, {m_peripherique, detail});
    default: return Echec(Cause::Reponse_Inattendue, {m_peripherique, detail});
    }
}

void Liaison_Serie::Erreur_Port(int erreur)
{
    // Once the device has gone, Qt reports a read error on every turn of the
    // event loop: the first one closes the port and the rest never come.
    if (m_operation_en_cours || erreur == QSerialPort::NoError || erreur == QSerialPort::TimeoutError
        || !m_port->isOpen())
        return;
    // What the port had received before the device went is the robot's last words: it
    // stays for the receive cycle that may be waiting to read it.
    Prendre_Arrivees();
    Fermer_Port();
    Q_EMIT Liaison_Perdue(Echec(Cause::Peripherique_Perdu));
}
