#include "Boucle_Reception.h"

#include "Decodeur.h"
#include "Source_Octets.h"

#include <QPointer>
#include <QTimer>

Boucle_Reception::Boucle_Reception(QObject *parent)
    : QObject(parent)
    , m_timer1(new QTimer(this))
    , m_timer3(new QTimer(this))
{
    m_timer1->setObjectName(QStringLiteral("Timer1"));
    m_timer1->setInterval(1);
    m_timer1->setSingleShot(true);
    m_timer1->setTimerType(Qt::PreciseTimer);
    connect(m_timer1, &QTimer::timeout, this, &Boucle_Reception::Cycle_Reception);

    m_timer3->setObjectName(QStringLiteral("Timer3"));
    m_timer3->setSingleShot(true);
    m_timer3->setTimerType(Qt::PreciseTimer);
    connect(m_timer3, &QTimer::timeout, this, &Boucle_Reception::Timer3_Timer);
}

Boucle_Reception::~Boucle_Reception()
{
    Interrompre();
}

void Boucle_Reception::Choisir_Source(Source_Octets *source)
{
    if (source == m_source)
        return;
    disconnect(m_arrivees);
    m_source = source;
    if (m_source)
        m_arrivees =
            connect(m_source, &Source_Octets::Donnees_Arrivees, this, &Boucle_Reception::Demander_Cycle);
}

void Boucle_Reception::Activer_Timer1(bool actif)
{
    // Polling that starts (a new entry into reception, a line back after a loss) starts
    // a new stream: no frame is completed with bytes from before.
    if (actif && !m_timer1_actif) {
        m_flux = {};
        m_instant_flux = -1;
    }
    m_timer1_actif = actif;
    if (actif)
        Demander_Cycle();
    else
        m_timer1->stop();
}

bool Boucle_Reception::Timer1_Actif() const
{
    return m_timer1_actif;
}

void Boucle_Reception::Demander_Cycle()
{
    if (m_timer1_actif && !m_cycle_en_cours && !m_timer1->isActive() && m_source
        && m_source->Octets_En_Attente() > 0)
        m_timer1->start();
}

void Boucle_Reception::sleep(qint16 Temps)
{
    m_attente_terminee = 0;
    m_timer3->start(Temps);
}

void Boucle_Reception::Timer3_Timer()
{
    m_timer3->stop();
    m_attente_terminee = 1;
    if (m_cycle_en_cours)
        Lire();
}

void Boucle_Reception::Interrompre()
{
    m_timer3->stop();
    m_timer1->stop();
    m_cycle_en_cours = false;
    m_attente_terminee = 1;
}

void Boucle_Reception::Cycle_Reception()
{
    if (!m_timer1_actif || m_cycle_en_cours)
        return;
    if (!m_source || m_source->Octets_En_Attente() <= 0)
        return;
    m_cycle_en_cours = true;
    sleep(Delai_Stabilisation);
}

// The end of a cycle's wait: everything waiting is read, dumped and scanned.
void Boucle_Reception::Lire()
{
    m_cycle_en_cours = false;
    Lecture lecture;
    if (m_source) {
        lecture.octets = m_source->Lire_Tout();
        lecture.pertes = m_source->Prendre_Pertes();
    }
    lecture.instant_lecture = Horloge_Arrivees::Maintenant_Ms();
    m_tampon = lecture.octets.octets;
    if (!m_tampon.isEmpty())
        lecture.hexa = Decodeur::Format_Hexa(m_tampon);
    Decoder(lecture);

    const QPointer<Boucle_Reception> garde(this);
    Q_EMIT Lu(lecture);
    // Bytes that came in after the read start the next cycle straight away.
    if (garde)
        Demander_Cycle();
}

void Boucle_Reception::Decoder(Lecture &lecture)
{
    lecture.regle = m_regle;
    const auto noter = [&lecture](const Decodeur::Trame_Vue &vue) {
        lecture.trames.append(vue);
        if (vue.sort == Decodeur::Sort_Trame::Appliquee)
            lecture.barres.append({vue.index, vue.valeur, lecture.Instant_Trame(vue.position)});
    };
    if (m_regle == Decodeur::Regle_Decodage::Blocs) {
        Decodeur::Decoder_Trames(m_tampon, {}, noter);
        return;
    }
    // A frame begun in an earlier block is dated by its first byte, kept with it.
    const qsizetype avant = m_flux.longueur;
    lecture.instant_avant = m_instant_flux;
    Decodeur::Decoder_Flux(m_flux, m_tampon, {}, noter);
    m_tampon = m_flux.Reste();
    // What is carried is always the tail of the carried bytes followed by the block.
    const qsizetype n = lecture.octets.size();
    const qsizetype premier = avant + n - m_flux.longueur;
    m_instant_flux = m_flux.longueur == 0 ? -1
                     : premier >= avant   ? lecture.octets.Instant(premier - avant)
                                          : m_instant_flux;
}

void Boucle_Reception::Choisir_Regle(Decodeur::Regle_Decodage regle)
{
    if (regle != m_regle) {
        m_flux = {};
        m_instant_flux = -1;
    }
    m_regle = regle;
}

bool Boucle_Reception::Cycle_En_Cours() const
{
    return m_cycle_en_cours;
}

const QByteArray &Boucle_Reception::Tampon() const
{
    return m_tampon;
}
