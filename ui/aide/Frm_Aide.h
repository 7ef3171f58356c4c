#pragma once
// The help window: shows the help file KESSIMO_AIDE.TXT in an editable box (nothing is
// ever saved). The file is read once, when the window is created; the window deletes
// itself when closed, so the next opening reads the file again. How the file's bytes
// become the box's text is in Texte_Aide.

#include "Echec.h"

#include <QString>
#include <QStringList>
#include <QWidget>

class QPlainTextEdit;

class Frm_Aide : public QWidget
{
    Q_OBJECT

public:
    static constexpr auto Nom_Fichier = "KESSIMO_AIDE.TXT";
    // A help file larger than this is not shown (it would freeze the window).
    static constexpr qint64 Taille_Maximale = 4 * 1024 * 1024;

    explicit Frm_Aide(QWidget *parent = nullptr);
    ~Frm_Aide() override;

    // Where the help file is looked for, in order: the current folder, the program's
    // folder (once when they are the same), then the installed share/orvanne folder.
    static QStringList Emplacements_Fichier_Aide();

    // The first of those places that holds the file as a plain file; empty when none
    // does. A folder, pipe or device under the file's name is passed over.
    static QString Chemin_Fichier_Aide();

    struct Contenu
    {
        QString texte;
        bool message = false; // a French sentence saying why the file cannot be shown
        Echec echec;          // and its cause
    };

    // The text for the box: the file's, or the message.
    static Contenu Charger_Aide();

protected:
    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    // Names and descriptions for a screen reader (in a file of its own).
    void Rendre_Accessible();
    void Form_Load();
    void Ajuster_Text1();

    QPlainTextEdit *m_text1;
};
