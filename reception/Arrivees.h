#pragma once
// When received bytes arrived. A source stamps each chunk it takes from its device at
// the moment the program first sees it, and the read that takes the bytes later (after
// the receive cycle's wait) keeps these times with them: a frame or a line is dated by
// its first byte, not by the read. Times are milliseconds since the epoch, read off a
// monotonic clock set against the wall clock once: a change of the system's time
// never makes them jump back. Pure logic on Qt Core.

#include <QByteArray>
#include <QByteArrayView>
#include <QList>

namespace Horloge_Arrivees {

// Now, in milliseconds since the epoch, on the monotonic clock.
qint64 Maintenant_Ms();

} // namespace Horloge_Arrivees

// Bytes with the time each part of them arrived.
struct Octets_Horodates
{
    // The bytes from `debut` on (up to the next chunk's) arrived at `instant`.
    struct Arrivee
    {
        qsizetype debut;
        qint64 instant;
    };

    QByteArray octets;
    QList<Arrivee> arrivees; // in order; the first at 0 whenever there are bytes

    // Bytes that arrived at `instant`, after those already held.
    void Ajouter(QByteArrayView morceau, qint64 instant);
    // When the byte at `position` arrived; -1 when nothing is held. A position before
    // the first byte is dated as the first, one past the last as the last.
    qint64 Instant(qsizetype position) const;
    bool isEmpty() const { return octets.isEmpty(); }
    qsizetype size() const { return octets.size(); }
    void clear();
};

// What a source dropped, unread, because the bytes waiting had reached their bound: a
// datagram that does not fit is dropped whole.
struct Pertes_Attente
{
    qint64 octets = 0;
    qint64 datagrammes = 0;

    bool isEmpty() const { return octets == 0 && datagrammes == 0; }
    Pertes_Attente &operator+=(const Pertes_Attente &autres)
    {
        octets += autres.octets;
        datagrammes += autres.datagrammes;
        return *this;
    }
};
