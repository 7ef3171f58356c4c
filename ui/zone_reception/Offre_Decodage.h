#pragma once
// The reception area's notice that frames arrive and none acts by the blocks' rule
// (Guet_Decodage says when): across the bottom of the area, in the link banner's
// colours, its sentence and two buttons, « Décoder toutes les trames du flux » (the
// area's menu choice of the same name) and « Ne plus proposer ». It takes its room from
// the lines rather than covering the newest; its buttons follow the area in the tab
// order while it shows, and the area says its sentence once to a screen reader.

#include <QFrame>

class QLabel;
class QPushButton;
class Zone_Reception;

class Offre_Decodage : public QFrame
{
    Q_OBJECT

public:
    explicit Offre_Decodage(Zone_Reception *zone); // a child of the area, hidden

    void Definir_Texte(const QString &texte);
    QString Texte() const;
    // The height it needs at `largeur` pixels wide.
    int Hauteur(int largeur) const;

Q_SIGNALS:
    void Decodage_Accepte();
    void Refusee();

private:
    QLabel *m_texte;
};
