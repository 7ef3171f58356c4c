/*
 * Decides whether a window can be opened and replaces Qt's abort with one line and an exit status.
 * Avant_Application checks the environment, prepares the failure line and installs Retenir as Qt's
 * message handler. The application object is then constructed, and Apres_Application restores the
 * former handler and replays what was held back. The three globals carry the state between these
 * calls, so the order must be kept.
 */
#include "Affichage.h"

#include <QList>

#include <cstdio>
#include <cstdlib>

namespace Affichage {

namespace {

// A message Qt gave while the application object was being made. The context's
// texts are Qt's own literals, which live as long as the program.
struct Message_Retenu
{
    QtMsgType type;
    int ligne;
    const char *fichier;
    const char *fonction;
    const char *categorie;
    QString texte;
};

QtMessageHandler g_precedent = nullptr;
// Non-null only between Avant_Application and Apres_Application, which reads it as the sign that
// the handler is installed.
QList<Message_Retenu> *g_retenus = nullptr;
QByteArray g_ligne_echec; // ready before Qt starts: nothing is built once it fails

void Retenir(QtMsgType type, const QMessageLogContext &contexte, const QString &texte)
{
    if (type == QtFatalMsg) {
        // Qt is about to abort: the platform could not be opened.
        std::fputs(g_ligne_echec.constData(), stderr);
        // _Exit is not bound to flush C streams, so the line is pushed out first.
        std::fflush(stderr);
        // Must not return: Qt aborts after the handler of a fatal message. _Exit also skips static
        // destructors and atexit handlers, which would run with the application object half built.
        std::_Exit(Statut_Sans_Affichage);
    }
    g_retenus->append({type, contexte.line, contexte.file, contexte.function, contexte.category, texte});
}

void Dire(const Echec &echec)
{
    std::fputs(Texte(echec).toLocal8Bit().constData(), stderr);
}

} // namespace

Echec Verifier(const QProcessEnvironment &environnement, bool plateforme_donnee)
{
#if defined(Q_OS_UNIX) && !defined(Q_OS_DARWIN) && !defined(Q_OS_ANDROID)
    // A platform chosen explicitly is enough to go on: it may need no display at all, as with Qt's
    // offscreen platform.
    if (plateforme_donnee || !environnement.value(QStringLiteral("QT_QPA_PLATFORM")).isEmpty())
        return {};
    if (environnement.value(QStringLiteral("DISPLAY")).isEmpty()
        && environnement.value(QStringLiteral("WAYLAND_DISPLAY")).isEmpty())
        return Echec(Cause::Aucun_Affichage);
#else
    Q_UNUSED(environnement);
    Q_UNUSED(plateforme_donnee);
#endif
    return {};
}

QString Essai(const QProcessEnvironment &environnement, bool plateforme_donnee)
{
    if (plateforme_donnee)
        return QStringLiteral("plateforme choisie par -platform");
    QStringList essais;
    // Set variables are joined in this order: ":0" and "wayland-0" give "DISPLAY=:0,
    // WAYLAND_DISPLAY=wayland-0". Empty ones are left out.
    for (const char *variable : {"QT_QPA_PLATFORM", "DISPLAY", "WAYLAND_DISPLAY"}) {
        const QString nom = QString::fromLatin1(variable);
        const QString valeur = environnement.value(nom);
        if (!valeur.isEmpty())
            essais << nom + u'=' + valeur;
    }
    return essais.isEmpty() ? QStringLiteral("aucun affichage indiqué") : essais.join(QStringLiteral(", "));
}

QString Texte(const Echec &echec)
{
    return QStringLiteral("orvanne : %1\n").arg(echec.Message());
}

bool Avant_Application(bool plateforme_donnee)
{
    const QProcessEnvironment environnement = QProcessEnvironment::systemEnvironment();
    if (const Echec manque = Verifier(environnement, plateforme_donnee)) {
        Dire(manque);
        return false;
    }
    g_ligne_echec =
        Texte(Echec(Cause::Affichage_Injoignable, {Essai(environnement, plateforme_donnee)})).toLocal8Bit();
    // The list must exist before the handler is installed, because Retenir appends to it without a
    // test.
    g_retenus = new QList<Message_Retenu>;
    g_precedent = qInstallMessageHandler(Retenir);
    return true;
}

void Apres_Application()
{
    // Nothing to undo when Avant_Application returned false or was not called, or on a second
    // call.
    if (!g_retenus)
        return;
    // Restored before the replay: with Retenir still in place, the messages would come back to it
    // after its list is gone.
    qInstallMessageHandler(g_precedent);
    const QList<Message_Retenu> retenus = *g_retenus;
    delete g_retenus;
    g_retenus = nullptr;
    for (const Message_Retenu &m : retenus) {
        const QMessageLogContext contexte(m.fichier, m.ligne, m.fonction, m.categorie);
        qt_message_output(m.type, contexte, m.texte);
    }
}

} // namespace Affichage
