/*
 * Feeds the text to the descriptor whenever the notifier signals room, until nothing is left, a
 * write fails or the timer runs out. All three endings meet in Finir, which closes the descriptor
 * and reports the result. Data moves only from the event loop, so nothing is written before
 * control returns there.
 */
#include "Ecriture_Tube.h"

#include <QSocketNotifier>
#include <QTimer>

#include <algorithm>
#include <atomic>
#include <cerrno>

#include <unistd.h>

namespace {

std::atomic<int> attente_lecteur_ms{Ecriture_Tube::Attente_Lecteur_Ms};

} // namespace

int Ecriture_Tube::Attente_Lecteur()
{
    return attente_lecteur_ms.load();
}

void Ecriture_Tube::Regler_Attente_Lecteur(int ms)
{
    attente_lecteur_ms.store(std::max(1, ms));
}

Ecriture_Tube::Ecriture_Tube(int descripteur, QByteArray contenu, Fin fin, QObject *parent)
    : QObject(parent)
    , m_descripteur(descripteur)
    , m_contenu(std::move(contenu))
    , m_fin(std::move(fin))
    , m_place(new QSocketNotifier(descripteur, QSocketNotifier::Write, this))
    , m_attente(new QTimer(this))
{
    m_attente->setSingleShot(true);
    m_attente->setInterval(Attente_Lecteur());
    connect(m_place, &QSocketNotifier::activated, this, &Ecriture_Tube::Ecrire);
    connect(m_attente, &QTimer::timeout, this, [this] { Finir(EAGAIN); });
    m_attente->start();
}

// Destroyed before the end, it closes the descriptor without calling m_fin; after Finir the
// descriptor is -1 and is not closed twice.
Ecriture_Tube::~Ecriture_Tube()
{
    if (m_descripteur >= 0)
        ::close(m_descripteur);
}

int Ecriture_Tube::Ecrire_Ce_Qui_Passe(int descripteur, QByteArray &contenu)
{
    while (!contenu.isEmpty()) {
        const ssize_t ecrits = ::write(descripteur, contenu.constData(), size_t(contenu.size()));
        if (ecrits < 0) {
            if (errno == EINTR)
                continue;
            return errno == EAGAIN || errno == EWOULDBLOCK ? 0 : errno;
        }
        contenu.remove(0, qsizetype(ecrits));
    }
    return 0;
}

void Ecriture_Tube::Ecrire()
{
    const qsizetype avant = m_contenu.size();
    const int numero = Ecrire_Ce_Qui_Passe(m_descripteur, m_contenu);
    if (numero != 0 || m_contenu.isEmpty()) {
        Finir(numero);
        return;
    }
    // Only progress restarts the wait: a notification that moves no byte lets the timer run on to
    // EAGAIN.
    if (m_contenu.size() < avant)
        m_attente->start();
}

void Ecriture_Tube::Finir(int numero)
{
    m_place->setEnabled(false);
    m_attente->stop();
    ::close(std::exchange(m_descripteur, -1));
    // Held in a local, the callback outlives this object should the call destroy it.
    const Fin fin = std::move(m_fin);
    deleteLater();
    if (fin)
        fin(numero);
}
