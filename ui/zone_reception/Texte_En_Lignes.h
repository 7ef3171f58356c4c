#pragma once
// A capped text and the index of where each of its visual lines starts, for a given width
// and given character advances. Lines break after a blank (a blank may hang past the edge),
// a word wider than the width breaks anywhere, and a '\n' always ends a line. Appending
// re-wraps only from the start of the last line, so its cost depends on what is appended,
// not on what is held. Past twice the minimum capacity the oldest whole words are dropped.
// It also says where a cursor goes by character, word, line or page.
// No widget here: the reception area draws from it, and tests drive it directly.

#include <QString>
#include <QStringView>

#include <array>
#include <functional>
#include <utility>
#include <vector>

class Texte_En_Lignes
{
public:
    using Fonction_Chasse = std::function<qreal(char16_t)>;

    // How the cursor moves; a word is a run of characters between separators.
    enum class Mouvement {
        Caractere_Suivant,
        Caractere_Precedent,
        Mot_Suivant,
        Mot_Precedent,
        Ligne_Suivante,
        Ligne_Precedente,
        Page_Suivante,
        Page_Precedente,
        Debut_Ligne,
        Fin_Ligne,
        Debut_Texte,
        Fin_Texte,
    };

    // Keeps at least capacite_minimale characters and never more than twice as many.
    explicit Texte_En_Lignes(qsizetype capacite_minimale);

    qsizetype Capacite_Minimale() const { return m_capacite_minimale; }
    qsizetype Capacite_Maximale() const { return 2 * m_capacite_minimale; }

    // Every character is one unit wide until this is called.
    void Definir_Chasses(const Fonction_Chasse &chasse);
    void Definir_Largeur(qreal largeur); // re-wraps everything when the width changes
    qreal Largeur() const { return m_largeur; }

    // Returns how many characters were dropped from the front to stay within the cap.
    qsizetype Ajouter(QStringView ajout);
    void Vider();

    const QString &Texte() const { return m_texte; }
    qsizetype Longueur() const { return m_texte.size(); }

    qsizetype Nombre_Lignes() const { return qsizetype(m_debuts.size()); } // at least 1
    qsizetype Debut_Ligne(qsizetype ligne) const { return m_debuts[size_t(ligne)]; }
    qsizetype Fin_Ligne(qsizetype ligne) const;   // where the next line starts
    qsizetype Fin_Visible(qsizetype ligne) const; // without the line's '\n'
    qsizetype Ligne_De(qsizetype position) const; // the line a position falls in

    qreal Chasse(char16_t c) const;
    qreal Largeur_Entre(qsizetype debut, qsizetype fin) const;
    qreal Abscisse(qsizetype position) const;                    // from the start of its line
    qsizetype Position_A(qsizetype ligne, qreal abscisse) const; // nearest character edge

    // Where a cursor at `position` goes; up and down keep its abscissa.
    qsizetype Deplacer(qsizetype position, Mouvement mouvement, qsizetype lignes_par_page) const;
    std::pair<qsizetype, qsizetype> Mot_Autour(qsizetype position) const; // [debut, fin)

    static bool Est_Separateur(char16_t c) { return c == u' ' || c == u'\n'; }

private:
    void Plier_Depuis(qsizetype debut);
    void Replier_Derniere_Ligne();
    void Replier_Tout();
    qsizetype Rogner_Debut();
    bool Separateur_A(qsizetype position) const { return Est_Separateur(m_texte.at(position).unicode()); }

    qsizetype m_capacite_minimale;
    QString m_texte;
    std::vector<qsizetype> m_debuts{0};
    qreal m_largeur = 0;
    std::array<qreal, 256> m_chasses; // Latin-1 is all the dump ever holds
    Fonction_Chasse m_chasse_autre;   // for the rest
};
