/*
 * Turns bytes waiting at the source into signals, one cycle at a time: a notification arms a
 * one-shot timer, whose tick waits, reads everything, then emits the dump, the raw block and what
 * the scan found. m_timer1_actif allows cycles, and m_cycle_en_cours keeps a second from starting
 * inside the first. The wait runs a nested event loop, so other slots, even this object's
 * deletion, can run in mid-cycle.
 */
#include "Boucle_Reception.h"

#include "Decodeur.h"
#include "Source_Octets.h"

#include <QAbstractEventDispatcher>
#include <QCoreApplication>
#include <QPointer>
#include <QTimer>

Boucle_Reception::Boucle_Reception(Source_Octets &source, QObject *parent)
    : QObject(parent)
    , m_source(source)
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

    connect(&m_source, &Source_Octets::Donnees_Arrivees, this, &Boucle_Reception::Demander_Cycle);
}

Boucle_Reception::~Boucle_Reception()
{
    Interrompre();
}

void Boucle_Reception::Activer_Timer1(bool actif)
{
    // Polling that starts (a new entry into reception, a line back after a loss) starts
    // a new stream: no frame is completed with bytes from before.
    if (actif && !m_timer1_actif)
        m_flux = {};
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
    // A notification that comes during a cycle is dropped here, so the cycle calls this again at
    // its end. A timer already running is left alone, since a restart would push its tick back.
    if (m_timer1_actif && !m_cycle_en_cours && !m_timer1->isActive() && m_source.Octets_En_Attente() > 0)
        m_timer1->start();
}

void Boucle_Reception::sleep(qint16 Temps)
{
    m_attente_terminee = 0;
    m_timer3->start(Temps);
    // Process events until Timer3 (or Interrompre) ends the wait. Waiting for more
    // events, rather than spinning, keeps the wait from eating a core.
    const QPointer<Boucle_Reception> garde(this);
    while (garde && garde->m_attente_terminee == 0)
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
}

void Boucle_Reception::Timer3_Timer()
{
    m_timer3->stop();
    m_attente_terminee = 1;
}

void Boucle_Reception::Interrompre()
{
    m_timer3->stop();
    m_timer1->stop();
    if (m_attente_terminee == 0) {
        m_attente_terminee = 1;
        // With Timer3 stopped, no timeout is left to wake processEvents; this wake-up lets sleep
        // see the flag at once.
        if (auto *dispatcher = QAbstractEventDispatcher::instance(thread()))
            dispatcher->wakeUp();
    }
}

void Boucle_Reception::Cycle_Reception()
{
    if (!m_timer1_actif || m_cycle_en_cours)
        return;
    if (m_source.Octets_En_Attente() <= 0)
        return;

    m_cycle_en_cours = true;
    const QPointer<Boucle_Reception> garde(this);
    sleep(Delai_Stabilisation);
    // The wait may have deleted this object, so no member may be touched before this test.
    if (!garde)
        return;
    m_cycle_en_cours = false;

    m_tampon = m_source.Lire_Tout();
    if (!m_tampon.isEmpty())
        Q_EMIT Texte_Recu(Decodeur::Format_Hexa(m_tampon));
    if (!garde)
        return;
    // Emitted before the scan because the scan by blocks shortens m_tampon in place.
    Q_EMIT Bloc_Lu(m_tampon);
    QList<Decodeur::Trame_Vue> vues;
    Decoder(vues);
    if (!vues.isEmpty())
        Q_EMIT Trames_Vues(vues);

    // Bytes that came in after the read start the next cycle straight away.
    Demander_Cycle();
}

void Boucle_Reception::Decoder(QList<Decodeur::Trame_Vue> &vues)
{
    const auto barre = [this](int index, int valeur) { Q_EMIT Barre(index, valeur); };
    const auto noter = [&vues](const Decodeur::Trame_Vue &vue) { vues.append(vue); };
    // FF 00 03 40 alone moves bar 3 to 64 and leaves m_tampon empty; with one more FF after it,
    // the frame is dropped and that FF remains until the next read.
    if (m_regle == Decodeur::Regle_Decodage::Blocs) {
        Decodeur::Decoder_Trames(m_tampon, barre, noter);
        return;
    }
    // A block ending in FF 00 leaves those two bytes in m_flux; 03 40 opening the next block
    // completes the frame.
    Decodeur::Decoder_Flux(m_flux, m_tampon, barre, noter);
    m_tampon = m_flux.Reste();
}

void Boucle_Reception::Choisir_Regle(Decodeur::Regle_Decodage regle)
{
    if (regle != m_regle)
        m_flux = {};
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

qint16 Boucle_Reception::Attente_Terminee() const
{
    return m_attente_terminee;
}
