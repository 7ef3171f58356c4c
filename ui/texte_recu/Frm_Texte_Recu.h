#pragma once
// The window "Texte reçu" (Ctrl+T, or the reception area's menu): what the robot sent
// read as text lines, each with the time it arrived ("Heures"), its frames as tokens or
// left out ("Trames"); it follows the stream unless scrolled up, copies like any text,
// and "Enregistrer sous…" writes it to a file. It reads the receiver's Texte_Recu, which
// goes on filling whether the window is open or not.

#include "Texte_Recu.h"

#include <QWidget>

class QCheckBox;
class QPlainTextEdit;

class Frm_Texte_Recu : public QWidget
{
    Q_OBJECT

public:
    explicit Frm_Texte_Recu(const Texte_Recu &texte, QWidget *parent = nullptr);

    // New lines have come into the text: they are shown.
    void Actualiser();

    // Everything shown, as saved.
    QString Texte_Montre() const;

private:
    void Tout_Redessiner();
    void Ajouter_Ligne(const Texte_Recu::Ligne &ligne, bool heures, bool trames);
    void Enregistrer_Click();

    const Texte_Recu &m_texte;
    QPlainTextEdit *m_zone;
    QCheckBox *m_heures;
    QCheckBox *m_trames;
    qint64 m_finies_montrees = 0;    // lines finished and shown
    bool m_en_cours_montree = false; // the line being received is the last shown
    bool m_zone_vide = true;         // no line shown yet: the first goes in the empty block
};
