#include "Echec.h"

namespace {

struct Texte_Echec
{
    Cause cause;
    const char *modele;
};

// Every sentence the program can show about a failure.
constexpr Texte_Echec Textes[] = {
    {Cause::Aucune, ""},

    {Cause::Stockage_Non_Inscriptible,
     "Les paramètres n'ont pas été enregistrés : le fichier %1 ne peut pas être écrit."},
    {Cause::Stockage_Ecriture_Echouee,
     "Les paramètres n'ont pas été enregistrés : l'écriture du fichier %1 a échoué "
     "(disque plein ou dossier protégé ?)."},

    // Bar history
    {Cause::Historique_Export_Echoue, "L'historique des barres n'a pas été exporté dans %1 : %2."},
};

} // namespace

QString Modele_Echec(Cause cause)
{
    for (const Texte_Echec &t : Textes) {
        if (t.cause == cause)
            return QString::fromUtf8(t.modele);
    }
    return {};
}

// %1 to %9 take the values in one pass, so that a value holding "%2" (a path, a
// text the user typed) stays as it is.
QString Echec::Message() const
{
    const QString modele = Modele_Echec(cause);
    QString texte;
    texte.reserve(modele.size());
    for (qsizetype i = 0; i < modele.size(); ++i) {
        const QChar c = modele.at(i);
        if (c == u'%' && i + 1 < modele.size() && modele.at(i + 1) >= u'1' && modele.at(i + 1) <= u'9') {
            const qsizetype n = modele.at(i + 1).unicode() - u'1';
            texte += n < valeurs.size() ? valeurs.at(n) : QString();
            ++i;
        } else {
            texte += c;
        }
    }
    return texte;
}
