#pragma once
// The numbers a robot prints in its text lines, read as series of values. The bytes
// come as they were received, chunk after chunk, with where the frame decoding found
// frames in them: a frame's four bytes are no text, so a frame sent with println leaves
// an empty line behind, not garbage in the next one. Lines end at LF, a CR before it
// ignored; a line cut between two chunks is joined, and is dated by its first byte.
//
// Each line is read the way serial plotters read them, plus name=value:
//   - parts are separated by spaces, tabs or commas (1,,3: the second value missing);
//   - dist:42 or dist=42 is a value of the series "dist", and "dist: 42" or
//     "dist = 42" too;
//   - a bare number is a value named by its place among the line's bare values: by the
//     last line of labels only ("dist: batt:"), or by a header line of words
//     ("gauche,droite") when the next line that is not blank has as many bare values
//     and nothing else (the header then names the lines after it too), or else
//     « valeur 1 », « valeur 2 »…;
//   - numbers have a sign, a point for decimals and an exponent; a unit stuck to the
//     number (7.4V, 23%, 12ms), or the short word right after it (42 cm), is kept for
//     display;
//   - a line with any other word (« Démarrage du robot v1.2 », « Tour 3 terminé ») is
//     plain text and gives nothing; parts such as 12:30 or etat:ok are passed over.
// At most Series_Maximum series, named with at most Nom_Maximum characters; a new
// series past that is said once and ignored, the others still read. A line longer than
// Ligne_Maximum bytes is not read. No line, however malformed, removes or renames a
// series already known; invalid UTF-8 shows as replacement characters in names and units.
// Pure logic on Qt Core: no clock, no port; memory is bounded by the limits above and
// by one chunk's values.

#include "Parties_Ligne.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <QString>

#include <array>
#include <span>
#include <type_traits>
#include <vector>

class Lecteur_Valeurs
{
public:
    static constexpr int Series_Maximum = 64;
    static constexpr int Nom_Maximum = 40;           // characters
    static constexpr qsizetype Ligne_Maximum = 4096; // bytes, its CR LF not counted

    struct Serie
    {
        QString nom;
        QString unite; // as last seen; empty when its last value had none
    };

    struct Valeur
    {
        int serie; // its place in Series()
        double valeur;
        QString unite;  // empty when none
        qint64 instant; // when the line's first byte arrived
    };

    struct Lecture
    {
        QList<Valeur> valeurs;        // of the lines ended in the chunk, in order
        bool series_changees = false; // a series appeared, or its unit changed
        QString avertissement;        // French; said once in the reader's life
    };

    // When a byte of the current chunk arrived (ms since the epoch), from its offset in
    // the chunk; asked once for each line, of its first byte. Anything callable as
    // qint64(qsizetype); it is only used during the call it is given to.
    class Datation
    {
    public:
        template <typename F>
        requires(!std::is_same_v<std::remove_cvref_t<F>, Datation>)
            Datation(const F &f) // implicit, so that a lambda is given as it is
            : m_objet(&f)
            , m_appel([](const void *objet, qsizetype position) -> qint64 {
                return (*static_cast<const F *>(objet))(position);
            })
        {
        }
        qint64 operator()(qsizetype position) const { return m_appel(m_objet, position); }

    private:
        const void *m_objet;
        qint64 (*m_appel)(const void *, qsizetype);
    };

    // Reads one chunk. `trames`: where the frames the decoding found in it begin, the
    // offset of each frame's marker in `octets`, in increasing order, each frame given in
    // the call that holds its last byte. A frame begun in earlier chunks has a negative
    // offset (-1: its marker was the last byte of the chunk before), as
    // Decodeur::Trame_Vue::position gives it for the continuous scan; its bytes from the
    // chunk before, read as text then, are taken back out of the line they were put in.
    // A frame that runs past the end of the chunk is taken out up to the end; given again
    // in the next chunk with its negative offset, none of it is taken twice.
    // The answer is valid until the next call.
    const Lecture &Ajouter(QByteArrayView octets, std::span<const qsizetype> trames,
                           const Datation &instant);

    // The same, with each byte's arrival time: `instants` holds octets.size() times.
    const Lecture &Ajouter(QByteArrayView octets, const qint64 *instants, std::span<const qsizetype> trames);

    // The series seen so far, in the order they first gave a value.
    const QList<Serie> &Series() const { return m_series; }

    // Forgets the line begun (the source was closed, say): the next bytes begin a line.
    void Oublier_Ligne();

private:
    struct Serie_Interne
    {
        QByteArray cle;       // the label's bytes, cut to Nom_Maximum characters
        QByteArray unite_cle; // the bytes of the unit last seen
    };

    void Texte(QByteArrayView octets, qsizetype debut, qsizetype fin, const Datation &instant);
    void Finir_Ligne();
    void Lire_Ligne(QByteArrayView ligne);
    void Resoudre_Parties();
    bool Lire_Noms();
    void Lire_Valeurs();
    void Valeur_Lue(QByteArrayView etiquette, double valeur, QByteArrayView unite);
    int Trouver_Serie(QByteArrayView etiquette);

    Lecture m_lecture;
    QList<Serie> m_series;
    std::vector<Serie_Interne> m_cles; // beside m_series, one for one
    bool m_limite_dite = false;

    std::array<char, Ligne_Maximum + 1> m_ligne{}; // room for a trailing CR too
    qsizetype m_longueur = 0;                      // bytes of the line so far, even past what m_ligne holds
    qint64 m_instant = 0;                          // of the line's first byte, when m_longueur > 0
    qsizetype m_queue = 0; // the line's last bytes that no frame or line end followed yet

    std::vector<Valeurs::Partie> m_parties; // of the line being read, room kept
    std::vector<QByteArray> m_noms;         // names of the bare values, by place
    QByteArray m_entete;                    // a header line of words, until the next line
    bool m_entete_en_attente = false;
};
