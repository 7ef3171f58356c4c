#pragma once
// Searching the dump the reception area holds. A pattern is a run of bytes, typed in
// hexadecimal with "??" for any byte ("FF 00 03 ??", or joined: "FF0003??"), or as text,
// which stands for the bytes of its UTF-8 form ("OK" is 4F 4B). The dump is tokens apart by blanks (and any
// line break a caller put in), each token a byte in hexadecimal without leading zeros;
// a match is a run of tokens that reads as the pattern, from its first token's first
// character to its last token's last one, whatever blanks and wrapping lie between.
// Every place the pattern occurs counts, also where two of them overlap.
// The matches are kept as the area appends text and drops its oldest: only the text near
// the change is read again, so following a stream costs what the stream brings, not what
// the area holds. No widget here: the area's search bar drives it, tests drive it directly.

#include <QString>
#include <QStringView>

#include <deque>
#include <optional>
#include <vector>

class Recherche_Vidage
{
public:
    // Bytes of a pattern; Quelconque matches any byte.
    using Motif = std::vector<int>;
    static constexpr int Quelconque = -1;
    static constexpr qsizetype Octets_Maximum = 256; // longer patterns are refused

    enum class Saisie { Hexa, Texte };

    // Why what was typed is no pattern.
    enum class Refus {
        Aucun,
        Invalide,  // a character that is neither a hexadecimal digit nor "?"
        Ambigu,    // a word that reads more than one way: "F03", "3?", "???"
        Trop_Long, // more than Octets_Maximum bytes
    };
    struct Lecture
    {
        Motif motif; // empty unless accepted
        Refus refus = Refus::Aucun;
        qsizetype octets = 0; // the bytes typed, counted in full when too many
        QString mot;          // the word refused (Invalide), the run in it that reads two ways (Ambigu)
    };
    // What was typed, read. In hexadecimal, words apart by blanks; a word of one or two
    // digits is one byte ("3" is 03), "?" or "??" any byte. Written together, digits go
    // two a byte and "??" (or a lone "?") is any byte, so "FF0003??" and "ff0003?" are
    // both FF 00 03 ??; a run of an odd count of digits among them ("F03": F0 03, or
    // 0F 03?) or of question marks ("???") reads more than one way and is refused.
    // Blank input is an empty pattern, which matches nothing.
    static Lecture Lire(QStringView saisie, Saisie sorte);
    // Lire's pattern when it accepts what was typed, nothing otherwise.
    static std::optional<Motif> Lire_Motif(QStringView saisie, Saisie sorte);
    // What the search bar says of a refusal ("Motif trop long : 300 octets, au plus 256");
    // `coupe` when what was typed may have been cut before it was read.
    static QString Texte_Refus(const Lecture &lecture, bool coupe = false);
    // The pattern of a bar's frames: FF 00 i ??.
    static Motif Motif_Barre(int barre);

    struct Occurrence
    {
        qsizetype debut, fin; // [debut, fin) in the text
        friend bool operator==(const Occurrence &, const Occurrence &) = default;
    };
    // Every match in `texte` whose first token starts at `depuis` or later, and before
    // `avant` unless it is negative; `depuis` must be where a token starts or a separator.
    static std::vector<Occurrence> Chercher(QStringView texte, const Motif &motif, qsizetype depuis = 0,
                                            qsizetype avant = -1);

    // Searches all of `texte`; an empty pattern clears.
    void Definir(const Motif &motif, QStringView texte);
    void Vider() { Definir({}, {}); }
    const Motif &Motif_Cherche() const { return m_motif; }
    // The text searched last changed: `retire` characters went from its front, and what
    // came at its end is whatever `texte` holds past the rest.
    void Suivre(QStringView texte, qsizetype retire);

    qsizetype Nombre() const { return qsizetype(m_occurrences.size()); }
    Occurrence A(qsizetype i) const; // in order of position
    std::vector<Occurrence> Toutes() const;
    // The first match that ends after `position`, or Nombre() when none does.
    qsizetype Premiere_Finissant_Apres(qsizetype position) const;

    // The match the user went to last, or -1; it follows the text as it moves.
    qsizetype Courante() const { return m_courante; }
    // Goes to the next match: after the current one, or else the first starting at
    // `position` or later; past the last, back to the first. -1 when there is none.
    qsizetype Aller_Suivante(qsizetype position);
    // Goes to the previous match: before the current one, or else the last starting
    // before `position`; before the first, round to the last.
    qsizetype Aller_Precedente(qsizetype position);

private:
    struct Trouvee
    {
        qint64 debut, fin; // counted from the first character searched since Definir()
    };
    void Chercher_Depuis(QStringView texte, qsizetype depuis);

    Motif m_motif;
    std::deque<Trouvee> m_occurrences;
    qint64 m_decalage = 0;    // where the text searched now starts
    qsizetype m_longueur = 0; // of the text searched last
    qsizetype m_courante = -1;
};
