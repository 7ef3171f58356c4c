#pragma once
// Hands a saved text to a named pipe (or any other device that is no terminal) as
// its reader takes it, from the event loop: the window never waits for a reader.
// A reader that takes nothing for Attente_Lecteur_Ms is taken to have stopped, and
// the write ends there; each time it takes something, it has that long again. Going
// with its parent abandons the write.

#include <QByteArray>
#include <QObject>

#include <functional>

class QSocketNotifier;
class QTimer;

class Ecriture_Tube : public QObject
{
    Q_OBJECT

public:
    static constexpr int Attente_Lecteur_Ms = 5000;
    // The wait in force (Attente_Lecteur_Ms unless set), for every write begun after;
    // tests shorten it.
    static int Attente_Lecteur();
    static void Regler_Attente_Lecteur(int ms);

    // The system's error number, 0 once every byte went.
    using Fin = std::function<void(int numero)>;

    // Writes what is left of `contenu` to `descripteur` (open, non-blocking), which it
    // takes over and closes. Once done it calls `fin` and deletes itself.
    Ecriture_Tube(int descripteur, QByteArray contenu, Fin fin, QObject *parent);
    ~Ecriture_Tube() override;

    // Writes as much as `descripteur` takes now; the error number, or 0 when nothing
    // went wrong (`contenu` may still hold bytes: EAGAIN is not an error here).
    static int Ecrire_Ce_Qui_Passe(int descripteur, QByteArray &contenu);

private:
    void Ecrire();
    void Finir(int numero);

    int m_descripteur;
    QByteArray m_contenu;
    Fin m_fin;
    QSocketNotifier *m_place;
    QTimer *m_attente;
};
