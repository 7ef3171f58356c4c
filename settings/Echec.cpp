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

    // Settings store
    {Cause::Stockage_Non_Inscriptible,
     "Les paramètres n'ont pas été enregistrés : le fichier %1 ne peut pas être écrit."},
    {Cause::Stockage_Ecriture_Echouee,
     "Les paramètres n'ont pas été enregistrés : l'écriture du fichier %1 a échoué "
     "(disque plein ou dossier protégé ?)."},
    {Cause::Stockage_Dossier,
     "Le fichier des paramètres %1 ne peut pas être lu : c'est un dossier. Les réglages par défaut sont "
     "utilisés."},
    {Cause::Stockage_Lecture_Refusee,
     "Le fichier des paramètres %1 ne peut pas être lu : l'accès en lecture est refusé. Les réglages par "
     "défaut sont utilisés."},
    {Cause::Stockage_Lecture_Impossible,
     "Le fichier des paramètres %1 ne peut pas être lu (%2). Les réglages par défaut sont utilisés."},
    {Cause::Stockage_Format_Illisible,
     "Le fichier des paramètres %1 contient des lignes mal formées : chaque réglage qui n'a pas pu y être lu "
     "prend sa valeur par défaut."},

    // Settings model
    {Cause::Reglage_Hors_Liste,
     "Le réglage « %1 » vaut %2, ce qui ne correspond à aucun choix de sa liste (0 à %3)."},

    // Configuration window
    {Cause::Reglages_Refuses,
     "Ces réglages ne peuvent pas être pris en compte :\n\n%1\n\nRien n'a été appliqué ni enregistré."},
    {Cause::Liste_Sans_Choix, "« %1 » : aucune valeur n'est choisie."},
    {Cause::Liste_Hors_Choix, "« %1 » : « %2 » ne fait pas partie de la liste."},
    {Cause::Duree_Hors_Limites, "« %1 » : « %2 » sort des valeurs possibles (de -32768 à 32767 secondes)."},
};

} // namespace

QList<Cause> Causes_Connues()
{
    QList<Cause> causes;
    for (const Texte_Echec &t : Textes)
        causes.append(t.cause);
    return causes;
}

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

char *toString(const Echec &echec)
{
    const QString texte = QStringLiteral("Echec(%1: %2)").arg(int(echec.cause)).arg(echec.Message());
    return qstrdup(texte.toUtf8().constData());
}
