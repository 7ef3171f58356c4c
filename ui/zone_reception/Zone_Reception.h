#pragma once
// The reception area: a read-only, word-wrapped text view made for one long paragraph
// that grows for as long as the robot sends. It keeps a bounded tail of the text
// (at least Capacite_Minimale characters, the oldest whole tokens dropped first),
// indexes where each visual line starts, extends that index only for new text and
// paints only the visible lines, so an append costs the same however much it holds.
// While the view is at the end it follows new text; scrolled up, it stays put.
// Selection by mouse and keyboard (Shift + movement keys), select all and copy.
// Its context menu (and Ctrl+S) also saves what it holds to a file, and offers the
// receiver window's journal and its choice of frame scan.
// The frames the scan read are drawn over their bytes (bold in their bar's colour when
// they acted, quieter when they did not) with a tooltip saying why; the display can be
// frozen while text goes on arriving. Neither changes the text itself.
// A search bar (Ctrl+F, or the menu) opens across its top and highlights every match of
// a pattern of bytes or of text; going to a match freezes the display (Barre_Recherche).

#include "Contenu_Zone.h"
#include "Decodeur.h"
#include "Echec.h"
#include "Geometrie_Zone.h"
#include "Marques_Trames.h"
#include "Recherche_Vidage.h"

#include <QAbstractScrollArea>
#include <QFont>
#include <QKeySequence>
#include <QList>
#include <QString>

#include <optional>

class Barre_Recherche;
class Offre_Decodage;
class QMenu;
class Souris_Zone;

class Zone_Reception : public QAbstractScrollArea
{
    Q_OBJECT
    Q_PROPERTY(QString plainText READ toPlainText WRITE setPlainText)

public:
    static constexpr qsizetype Capacite_Minimale = 1'000'000;
    static constexpr qsizetype Capacite_Maximale = 2 * Capacite_Minimale;
    static constexpr int Marge = 4; // pixels between the frame and the text

    explicit Zone_Reception(QWidget *parent = nullptr);

    QString toPlainText() const;
    void setPlainText(const QString &texte); // shows the end of it
    void appendText(const QString &texte);   // adds at the end, no line break
    // A block's dump whose first byte arrived at `instant` (ms since the epoch), then the
    // frames the scan read in it marked over it.
    void Ajouter_Bloc(const QString &texte, qint64 instant);
    void Ajouter_Lecture(const QString &hexa, qint64 instant, const QList<Decodeur::Trame_Vue> &vues);
    void clear();

    QString selectedText() const;
    void selectAll();
    void copy() const; // the selection to the clipboard

    // Copy, select all, save, the journal and freezing; the caller owns the menu.
    QMenu *Creer_Menu_Contextuel(QWidget *parent = nullptr);

    // The wrapped lines as shown, '\n' left out; cheap, for callers and tests.
    int Nombre_Lignes() const;
    QString Ligne(int numero) const;
    int Hauteur_Ligne() const;

    // Saving what was received (the dialog and the writing are Enregistrement_Fichier's).
    // Writes what the area holds as UTF-8, after one line saying so when older text was
    // dropped; the file is replaced only once complete. The area is left as it was.
    Echec Enregistrer_Vidage(const QString &chemin) const;
    // Asks where (French dialog, reception goes on), writes there, says a failure.
    void Enregistrer_Vidage_Sous();
    // Older text was dropped to stay within the bound since the area was last emptied.
    bool Debut_Perdu() const;
    // The frames that moved a bar in the text appended last, each with its place among
    // every character the area received (Contenu_Zone::Trame_Reperee), to find it again.
    using Trame_Reperee = Contenu_Zone::Trame_Reperee;
    QList<Trame_Reperee> Trames_Appliquees() const;
    // Selects the frame at `repere` and brings it into view, when its bytes are still shown.
    Contenu_Zone::Place_Trame Choisir_Trame(qint64 repere);
    // The journal belongs to the window; the menu shows whether one is running.
    void Indiquer_Journal(bool actif);
    // The line belongs to the window too: while it is lost or awaited, a banner drawn
    // across the top of the area says so (empty: none). The text is not touched.
    void Indiquer_Liaison(const QString &bandeau);
    QString Bandeau_Liaison() const;
    // So does the choice of frame scan; the menu shows which one reads the frames.
    void Indiquer_Decodage(Decodeur::Regle_Decodage regle);
    // While frames arrive that the blocks' rule never lets act, a notice across the
    // bottom of the area says so (`texte`; empty: none) and offers the continuous scan
    // (Decodage_Demande, as the menu) or never to offer it again (Offre_Decodage_Refusee).
    // Never while the continuous scan is chosen. What it shows now; empty when hidden.
    void Indiquer_Offre_Decodage(const QString &texte);
    QString Offre_Decodage_Montree() const;

    // Frames marked in the dump: those the scan read in the text appended last.
    void Marquer_Trames(const QList<Decodeur::Trame_Vue> &vues);
    using Marque_Visible = Marques_Trames::Visible; // positions in toPlainText()
    QList<Marque_Visible> Marques() const;          // over the text shown, in order
    QString Bulle_Marque(qsizetype position) const; // what the tooltip says of its frame
    // The tooltip over that character: its frame, if any, then when its block was read
    // and how long after the one before. While it is up, it is the area's accessible
    // description too.
    QString Bulle_Octet(qsizetype position) const;
    // The run of the text shown around `position` that one mark covers, or that lies
    // between two marks (then without a mark): what assistive technology reads as one
    // set of attributes. Outside the text, an empty run at its nearer end.
    struct Passage
    {
        qsizetype debut, fin;
        std::optional<Marque_Visible> marque;
    };
    Passage Passage_Marque(qsizetype position) const;
    // The mark at the cursor, or just before it (the cursor after a frame's last
    // digit), or none.
    std::optional<Marque_Visible> Marque_Au_Curseur() const;

    // A short sentence for assistive technology, said once (the area's accessible side
    // sends it); the last one said.
    void Annoncer(const QString &phrase);
    const QString &Annonce() const { return m_annonce; }
    // Says what the mark at the cursor means (Ctrl+Alt+M, or the menu's entry).
    void Dire_Marque_Au_Curseur();
    static QKeySequence Touche_Marque();

    // Frozen, the view neither scrolls nor shows new text; what arrives meanwhile is
    // kept (within the area's bound) and shown when it is unfrozen. toPlainText() holds it.
    void Figer(bool fige);
    bool Est_Fige() const;

    // The search bar over the top of the area, which gives it room while open; with a
    // pattern, that one is searched (the bar frames shortcut gives "FF 00 03 ??").
    void Ouvrir_Recherche();
    void Ouvrir_Recherche(const QString &motif, Recherche_Vidage::Saisie sorte);
    void Fermer_Recherche(); // unfreezes the display if the search froze it
    Barre_Recherche *Recherche() const { return m_recherche; } // null until first opened

    // For assistive technology. Positions count characters of the text shown, which
    // while frozen is without what waits.
    const QString &Texte_Affiche() const;
    qsizetype Curseur() const;                           // where the cursor is
    qsizetype Ancre() const;                             // the selection's other end (the cursor when none)
    void Choisir(qsizetype ancre, qsizetype curseur);    // clamped to the text, cursor brought into view
    void Montrer(qsizetype position);                    // scrolls it into view, nothing else
    QRect Rectangle_Caractere(qsizetype position) const; // viewport coordinates
    qsizetype Position_Sous(QPoint point) const;         // viewport coordinates

Q_SIGNALS:
    void Journal_Demande();
    void Arret_Journal_Demande();
    // The window that shows what was received as text is wanted.
    void Texte_Recu_Demande();
    // The window that tells how healthy the line is is wanted.
    void Sante_Demandee();
    // The window of the numbers read in the text lines is wanted.
    void Valeurs_Demandees();
    // The user picked a frame scan in the menu, or accepted the notice's offer.
    void Decodage_Demande(Decodeur::Regle_Decodage regle);
    // « Ne plus proposer » on the notice: it is gone, and is not to come back.
    void Offre_Decodage_Refusee();
    void Figement_Change(bool fige);
    // `retire` characters went from the front, then `ajoute` came at the end
    // (clearing removes them all).
    void Texte_Change(qsizetype retire, qsizetype ajoute);
    // The cursor or the selection moved.
    void Curseur_Deplace();
    // A sentence for assistive technology (Annoncer).
    void Annonce_Faite(const QString &phrase);

protected:
    bool viewportEvent(QEvent *e) override;
    bool event(QEvent *e) override;
    void paintEvent(QPaintEvent *e) override;
    void resizeEvent(QResizeEvent *e) override;
    void changeEvent(QEvent *e) override;
    void scrollContentsBy(int dx, int dy) override;
    void keyPressEvent(QKeyEvent *e) override;
    void contextMenuEvent(QContextMenuEvent *e) override;
    void focusInEvent(QFocusEvent *e) override;
    void focusOutEvent(QFocusEvent *e) override;

private:
    void Verifier_Bulle();
    void Noter_Bulle(const QString &bulle);
    // What the user is looking at, so that it stays in view when the lines are redone.
    struct Vue
    {
        bool a_la_fin;  // following new text
        qsizetype haut; // the first character of the top line
    };
    void Appliquer_Police();
    Vue Noter_Vue() const;
    void Retablir_Vue(const Vue &vue, qsizetype retire = 0, qsizetype premiere_changee = 0);
    void Repeindre_Depuis(qsizetype ligne); // that line and those below it
    void Mettre_A_Jour_Barre();
    int Lignes_Par_Page() const;
    Geometrie_Zone::Lignes_Vues Lignes_Vues() const;
    void Selectionner(qsizetype ancre, qsizetype curseur); // without scrolling
    void Rendre_Visible(qsizetype position);
    void Ajouter_Au_Texte(const QString &texte);
    void Preparer_Recherche();
    Barre_Recherche *Barre();
    void Placer_Recherche();
    bool Touche_Recherche(const QKeyEvent *e, bool agir); // whether the search bar takes the key
    void Retirer_Offre();
    void Placer_Offre();

    Contenu_Zone m_contenu{Capacite_Minimale};
    QFont m_police; // the widget's, without kerning, so advances simply add up
    int m_hauteur_ligne = 1;
    qreal m_ascendante = 0;
    Souris_Zone *m_souris;
    bool m_journal_actif = false;
    QString m_bulle; // the tooltip shown last, while it may still be up
    QString m_bandeau_liaison;
    QString m_annonce;
    Decodeur::Regle_Decodage m_decodage = Decodeur::Regle_Decodage::Blocs;
    Barre_Recherche *m_recherche = nullptr; // made when first opened
    Offre_Decodage *m_offre = nullptr;      // made when first shown
};
