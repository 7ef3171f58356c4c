#pragma once
// The help window: shows the help file KESSIMO_AIDE.TXT in an editable box (nothing is
// ever saved). The file is read once, when the window is created; the window deletes
// itself when closed, so the next opening reads the file again. The file may be UTF-8
// or Windows-1252, with CR LF, LF or CR line ends.

#include <QByteArray>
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

    // The file's bytes as text: strict UTF-8 when they are valid UTF-8 (a leading
    // byte-order mark dropped), Windows-1252 otherwise.
    static QString Decoder(const QByteArray &octets);

    // What the box shows for the file's bytes: an empty first line, then each line of
    // the file ("A\r\nB\r\n" gives "\nA\nB"; an empty file gives an empty text).
    static QString Texte_Aide(const QByteArray &contenu);

    // Where the help file is looked for, in order: the current folder, the program's
    // folder (once when they are the same), then the installed share/orvanne folder.
    static QStringList Emplacements_Fichier_Aide();

    // The first of those places that holds the file; empty when none does.
    static QString Chemin_Fichier_Aide();

    // The text for the box: the file's, or a French message saying why it cannot be shown.
    static QString Charger_Aide();

protected:
    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    void Form_Load();
    void Ajuster_Text1();

    QPlainTextEdit *m_text1;
    bool m_deja_montree = false;
};
