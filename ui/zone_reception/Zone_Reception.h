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

#include "Contenu_Zone.h"
#include "Decodeur.h"
#include "Echec.h"
#include "Geometrie_Zone.h"
#include "Marques_Trames.h"

#include <QAbstractScrollArea>
#include <QFont>
#include <QList>
#include <QString>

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
    // The journal belongs to the window; the menu shows whether one is running.
    void Indiquer_Journal(bool actif);
    // The line belongs to the window too: while it is lost or awaited, a banner drawn
    // across the top of the area says so (empty: none). The text is not touched.
    void Indiquer_Liaison(const QString &bandeau);
    QString Bandeau_Liaison() const;
    // So does the choice of frame scan; the menu shows which one reads the frames.
    void Indiquer_Decodage(Decodeur::Regle_Decodage regle);
    Decodeur::Regle_Decodage Decodage_Indique() const { return m_decodage; }

    // Frames marked in the dump: those the scan read in the text appended last.
    void Marquer_Trames(const QList<Decodeur::Trame_Vue> &vues);
    using Marque_Visible = Marques_Trames::Visible; // positions in toPlainText()
    QList<Marque_Visible> Marques() const;          // over the text shown, in order
    QString Bulle_Marque(qsizetype position) const; // the tooltip over that character

    // Frozen, the view neither scrolls nor shows new text; what arrives meanwhile is
    // kept (within the area's bound) and shown when it is unfrozen. toPlainText() holds it.
    void Figer(bool fige);
    bool Est_Fige() const;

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
    // The user picked a frame scan in the menu.
    void Decodage_Demande(Decodeur::Regle_Decodage regle);
    void Figement_Change(bool fige);
    // `retire` characters went from the front, then `ajoute` came at the end
    // (clearing removes them all).
    void Texte_Change(qsizetype retire, qsizetype ajoute);
    // The cursor or the selection moved.
    void Curseur_Deplace();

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

    Contenu_Zone m_contenu{Capacite_Minimale};
    QFont m_police; // the widget's, without kerning, so advances simply add up
    int m_hauteur_ligne = 1;
    qreal m_ascendante = 0;
    Souris_Zone *m_souris;
    bool m_journal_actif = false;
    QString m_bulle; // the frame's tooltip shown last, while it may still be up
    QString m_bandeau_liaison;
    Decodeur::Regle_Decodage m_decodage = Decodeur::Regle_Decodage::Blocs;
};
