#include "Ports_Series.h"

#include "Adresse_Reseau.h"
#include "Stockage.h"

#include <QDir>
#include <QFile>

namespace Ports_Series {

namespace {

// The system's own device names, numbered from 0 on Unix and from 1 on Windows.
#ifdef Q_OS_WIN
constexpr auto Modele_Par_Defaut = "COM%1";
constexpr int Premier_Numero_Systeme = 1;
constexpr bool Chemin_Absolu_Requis = false;
constexpr auto Exemple = "COM5";
#else
constexpr auto Modele_Par_Defaut = "/dev/ttyS%1";
constexpr int Premier_Numero_Systeme = 0;
// QSerialPort opens an absolute path as it stands but looks a bare name up under
// /dev: a stored value must name the device and nothing else.
constexpr bool Chemin_Absolu_Requis = true;
constexpr auto Exemple = "/dev/ttyUSB0";
#endif
// The longest path the system opens (PATH_MAX on Linux, its final NUL included): a
// longer one can name no device, however it is written.
constexpr qsizetype Octets_Chemin_Maximum = 4096;

bool Chemin_Acceptable(const QString &chemin)
{
    if (Adresse_Reseau::Est_Reseau(chemin))
        return Adresse_Reseau::Lire(chemin).has_value();
    return !chemin.isEmpty() && (!Chemin_Absolu_Requis || QDir::isAbsolutePath(chemin))
           && QFile::encodeName(chemin).size() < Octets_Chemin_Maximum;
}

// Why `chemin` cannot be used: a network source says what is wrong with it, a device
// path gets `refus_chemin`.
Echec Refus(const QString &chemin, const Echec &refus_chemin)
{
    Echec refus;
    if (Adresse_Reseau::Est_Reseau(chemin) && !Adresse_Reseau::Lire(chemin, &refus))
        return refus;
    return refus_chemin;
}

// Writes `chemin` under the key of `port`, or removes the key when `chemin` is null.
// Every spelling of the key goes, so that the reader cannot pick an older one.
QString &Impose()
{
    static QString chemin;
    return chemin;
}

Correspondance Lire_Correspondance(int port, Stockage::Instantane &lecture)
{
    Correspondance c{port, Par_Defaut(port), false, true};
    if (const auto stocke = lecture.Lire(Section(), Cle(port))) {
        c.chemin = stocke->trimmed();
        c.configure = true;
        c.valide = Chemin_Acceptable(c.chemin);
    }
    return c;
}

Echec Ecrire_Association(int port, const QString &chemin)
{
    if (port < Premier_Port || port > Dernier_Port)
        return Echec(Cause::Port_Inexistant, {QString::number(port)});
    const auto store = Stockage::Ouvrir_Stockage();
    if (!store->isWritable())
        return Echec(Cause::Association_Non_Inscriptible, {QString::number(port), store->fileName()});
    if (!Stockage::Ecrire_Valeurs(*store, Section(), {{Cle(port), chemin}}))
        return Echec(Cause::Association_Ecriture_Echouee, {QString::number(port), store->fileName()});
    return {};
}

} // namespace

QString Section()
{
    return QStringLiteral("Ports");
}

QString Cle(int port)
{
    return QStringLiteral("Com%1").arg(port);
}

QString Par_Defaut(int port)
{
    return QString::fromLatin1(Modele_Par_Defaut).arg(port - Premier_Port + Premier_Numero_Systeme);
}

Correspondance Peripherique(int port)
{
    const auto store = Stockage::Ouvrir_Stockage();
    Stockage::Instantane lecture(*store);
    return Lire_Correspondance(port, lecture);
}

QList<Correspondance> Toutes()
{
    const auto store = Stockage::Ouvrir_Stockage();
    Stockage::Instantane lecture(*store);
    QList<Correspondance> toutes;
    for (int port = Premier_Port; port <= Dernier_Port; ++port)
        toutes.append(Lire_Correspondance(port, lecture));
    return toutes;
}

Choix Choisir(int port)
{
    if (port < Premier_Port || port > Dernier_Port)
        return {{}, Echec(Cause::Port_Inexistant, {QString::number(port)})};
    if (!Impose().isEmpty()) {
        if (!Chemin_Acceptable(Impose()))
            return {Impose(), Refus(Impose(), Echec(Cause::Chemin_Saisi_Invalide,
                                                    {Citer(Impose()), Exemple_Peripherique()}))};
        return {Impose(), {}};
    }
    const Correspondance c = Peripherique(port);
    if (!c.valide)
        return {c.chemin,
                Refus(c.chemin, Echec(Cause::Chemin_Port_Invalide, {Fichier_Stockage(), Citer(c.chemin)}))};
    return {c.chemin, {}};
}

Echec Associer(int port, const QString &chemin)
{
    const QString propre = chemin.trimmed();
    if (!Chemin_Acceptable(propre))
        return Refus(propre, Echec(Cause::Chemin_Saisi_Invalide, {Citer(chemin), Exemple_Peripherique()}));
    const Echec echec = Ecrire_Association(port, propre);
    if (!echec)
        Impose().clear();
    return echec;
}

Echec Retirer(int port)
{
    const Echec echec = Ecrire_Association(port, QString());
    if (!echec)
        Impose().clear();
    return echec;
}

void Imposer_Pour_La_Session(const QString &chemin)
{
    Impose() = chemin.trimmed();
}

QString Peripherique_Impose()
{
    return Impose();
}

QString Exemple_Peripherique()
{
    return QString::fromLatin1(Exemple);
}

QString Fichier_Stockage()
{
    return Stockage::Ouvrir_Stockage()->fileName();
}

} // namespace Ports_Series
