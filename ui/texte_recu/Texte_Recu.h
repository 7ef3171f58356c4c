#pragma once
// What the robot sent, read as text: its bytes in lines, each with the time its first
// byte arrived. Printable ASCII and UTF-8 are shown as they are
// (a character cut across two blocks is joined again), CR, LF and CR LF end a line,
// other control bytes show as visible symbols (␀, ␛…), and each frame the scan read
// is either a short token ("‹barre 3 = 64›", whose place and fate are kept so that it
// can be drawn in its bar's colour) or left out. Bounded: a line that never ends (a
// robot that sends only frames, or text without line breaks) is cut into lines of about
// `longueur_max` characters (a token is never cut), and the oldest lines go first to keep at most
// `lignes_max` lines and `caracteres_max` characters. Pure logic on Qt Core.

#include "Arrivees.h"
#include "Decodeur.h"

#include <QByteArrayView>
#include <QList>
#include <QString>
#include <QStringDecoder>
#include <QTime>

#include <deque>

class Texte_Recu
{
public:
    // A frame's token in a line's text with tokens.
    struct Jeton
    {
        qsizetype debut;
        qsizetype longueur;
        int index;
        bool appliquee; // it moved its bar
    };
    struct Ligne
    {
        QTime heure;         // when its first byte arrived
        QString avec_trames; // frames as tokens
        QString sans_trames; // frames left out
        QList<Jeton> jetons; // where the tokens lie in avec_trames, in order
    };

    explicit Texte_Recu(qsizetype lignes_max = 5000, qsizetype longueur_max = 2000,
                        qsizetype caracteres_max = 1'000'000);

    // A block read, each part dated by its arrival, with the frames the scan read in it
    // (their positions in the block; those starting before it belong to the block before).
    void Ajouter(const Octets_Horodates &bloc, const QList<Decodeur::Trame_Vue> &trames);
    // The same, every byte of it arrived at `heure`.
    void Ajouter(QByteArrayView bloc, QTime heure, const QList<Decodeur::Trame_Vue> &trames);

    // The finished lines kept, oldest first, and the line being received (possibly empty).
    const std::deque<Ligne> &Lignes() const { return m_lignes; }
    const Ligne &En_Cours() const { return m_en_cours; }
    // How many lines were ever finished: the oldest kept is number Finies() - Lignes().size().
    qint64 Finies() const { return m_finies; }

    // A line as shown: with its time ("15:04:05.223  ") when `heures`, its frames as tokens
    // when `trames`.
    static QString Texte(const Ligne &ligne, bool heures, bool trames);
    // Whether the line is shown at all: one that held only frames (a frame the robot
    // printed with its own line break) is left out with them when `trames` is off.
    static bool Montree(const Ligne &ligne, bool trames);
    // How many characters the time puts before the line's text when `heures`.
    static qsizetype Longueur_Heure(bool heures);

private:
    // Where the bytes that arrived at one time begin in a block.
    struct Morceau
    {
        qsizetype debut;
        QTime heure;
    };
    void Ajouter_Morceaux(QByteArrayView bloc, const QList<Morceau> &morceaux,
                          const QList<Decodeur::Trame_Vue> &trames);
    void Ajouter_Octets(QByteArrayView bloc, qsizetype debut, qsizetype fin, const QList<Morceau> &morceaux);
    void Ajouter_Texte(const QString &texte, QTime heure);
    void Ajouter_Caractere(QChar c, QTime heure);
    void Finir_Ligne();
    void Couper_Si_Longue();

    qsizetype m_lignes_max;
    qsizetype m_longueur_max;
    qsizetype m_caracteres_max;
    qsizetype m_caracteres = 0; // in the finished lines kept, with their tokens
    std::deque<Ligne> m_lignes;
    Ligne m_en_cours;
    qint64 m_finies = 0;
    bool m_apres_cr = false; // a CR ended the last line: an LF right after it ends nothing
    QStringDecoder m_utf8{QStringDecoder::Utf8};
};
