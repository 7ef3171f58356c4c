#include "Adresse_Reseau.h"

#include <QRegularExpression>
#include <QUrl>

namespace Adresse_Reseau {

namespace {

constexpr qsizetype Longueur_Prefixe = 6; // "tcp://"

std::optional<Protocole> Lire_Protocole(const QString &texte)
{
    if (texte.startsWith(QLatin1String("tcp://"), Qt::CaseInsensitive))
        return Protocole::Tcp;
    if (texte.startsWith(QLatin1String("udp://"), Qt::CaseInsensitive))
        return Protocole::Udp;
    return std::nullopt;
}

// 0 when `texte` is not a port number 1 to 65535 written in decimal digits.
quint16 Lire_Port(const QString &texte)
{
    if (texte.isEmpty() || texte.size() > 5)
        return 0;
    int valeur = 0;
    for (const QChar c : texte) {
        if (c < u'0' || c > u'9')
            return 0;
        valeur = valeur * 10 + (c.unicode() - u'0');
    }
    return valeur <= 65535 ? quint16(valeur) : 0;
}

// Digits and dots only: meant as an IPv4 address, which must then be one.
bool Ecrit_Comme_IPv4(const QString &hote)
{
    for (const QChar c : hote) {
        if (c != u'.' && (c < u'0' || c > u'9'))
            return false;
    }
    return true;
}

bool Est_IPv4(const QString &hote)
{
    const QStringList parties = hote.split(u'.');
    if (parties.size() != 4)
        return false;
    for (const QString &partie : parties) {
        if (partie.isEmpty() || partie.size() > 3 || partie.toInt() > 255)
            return false;
    }
    return true;
}

bool Est_IPv6(const QString &hote)
{
    // Hexadecimal digits, colons and the dots of an IPv4 tail, nothing else: no zone
    // (%eth0), and nothing QUrl's reading might stop short of, such as a NUL.
    for (const QChar c : hote) {
        const bool hexa = (c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'f') || (c >= u'A' && c <= u'F');
        if (!hexa && c != u':' && c != u'.')
            return false;
    }
    if (!hote.contains(u':'))
        return false;
    QUrl url;
    url.setHost(u'[' + hote + u']', QUrl::StrictMode);
    return url.isValid() && !url.host().isEmpty();
}

bool Est_Nom(const QString &hote)
{
    for (const QChar c : hote) {
        if (c.category() == QChar::Other_Control || c.category() == QChar::Other_Format)
            return false;
    }
    QUrl url;
    url.setHost(hote, QUrl::StrictMode);
    return url.isValid() && !url.host().isEmpty();
}

// The host and the port's text, or why they cannot be told apart.
struct Parties
{
    QString hote;
    QString port;
    bool ipv6 = false; // written between brackets
    Echec refus;
};

Parties Separer(const QString &reste)
{
    Parties p;
    if (reste.startsWith(u'[')) {
        const qsizetype fin = reste.indexOf(u']');
        if (fin < 0)
            return {{}, {}, false, Echec(Cause::Reseau_Hote_Invalide, {Citer(reste)})};
        p.hote = reste.mid(1, fin - 1);
        p.ipv6 = true;
        const QString apres = reste.mid(fin + 1);
        if (!apres.startsWith(u':'))
            return {{}, {}, false, Echec(Cause::Reseau_Port_Manquant)};
        p.port = apres.mid(1);
        return p;
    }
    const qsizetype deux_points = reste.lastIndexOf(u':');
    if (deux_points < 0)
        return {{}, {}, false, Echec(Cause::Reseau_Port_Manquant)};
    p.hote = reste.left(deux_points);
    p.port = reste.mid(deux_points + 1);
    if (p.hote.contains(u':'))
        p.refus = Echec(Cause::Reseau_IPv6_Sans_Crochets);
    return p;
}

Echec Verifier_Hote(Protocole protocole, const Parties &p)
{
    if (p.hote.isEmpty())
        return protocole == Protocole::Tcp ? Echec(Cause::Reseau_Hote_Manquant) : Echec();
    if (p.ipv6)
        return Est_IPv6(p.hote) ? Echec() : Echec(Cause::Reseau_Hote_Invalide, {Citer(p.hote)});
    if (Ecrit_Comme_IPv4(p.hote))
        return Est_IPv4(p.hote) ? Echec() : Echec(Cause::Reseau_Hote_Invalide, {Citer(p.hote)});
    // A UDP source listens on an address of this machine: a name would have to be
    // looked up, and could lead anywhere.
    if (protocole == Protocole::Udp)
        return Echec(Cause::Reseau_Udp_Nom, {Citer(p.hote)});
    return Est_Nom(p.hote) ? Echec() : Echec(Cause::Reseau_Hote_Invalide, {Citer(p.hote)});
}

// Why `reste` (what follows the scheme) names no source; Cause::Aucune when it does.
Echec Lire_Reste(Protocole protocole, const QString &reste, Adresse &adresse)
{
    for (const QChar c : reste) {
        if (c.isSpace())
            return Echec(Cause::Reseau_Espace);
    }
    // Nothing may follow the port: a path, a query or a user name would be ignored.
    const qsizetype autre = reste.indexOf(QRegularExpression(QStringLiteral("[/?#@]")));
    if (autre >= 0)
        return Echec(Cause::Reseau_Reste, {Citer(reste.mid(autre))});
    const Parties p = Separer(reste);
    if (p.refus)
        return p.refus;
    if (const Echec hote = Verifier_Hote(protocole, p))
        return hote;
    if (p.port.isEmpty())
        return Echec(Cause::Reseau_Port_Manquant);
    adresse.port = Lire_Port(p.port);
    if (adresse.port == 0)
        return Echec(Cause::Reseau_Port_Invalide, {Citer(p.port)});
    adresse.protocole = protocole;
    adresse.hote = p.hote;
    return {};
}

} // namespace

QString Adresse::Hote_Port() const
{
    const QString h = hote.contains(u':') ? u'[' + hote + u']' : hote;
    return QStringLiteral("%1:%2").arg(h).arg(port);
}

QString Adresse::Texte() const
{
    return (protocole == Protocole::Tcp ? QStringLiteral("tcp://") : QStringLiteral("udp://")) + Hote_Port();
}

bool Est_Reseau(const QString &texte)
{
    return Lire_Protocole(texte.trimmed()).has_value();
}

std::optional<Adresse> Lire(const QString &texte, Echec *refus)
{
    const QString propre = texte.trimmed();
    const std::optional<Protocole> protocole = Lire_Protocole(propre);
    Adresse adresse;
    const Echec pourquoi = protocole ? Lire_Reste(*protocole, propre.mid(Longueur_Prefixe), adresse)
                                     : Echec(Cause::Reseau_Protocole);
    if (!pourquoi)
        return adresse;
    if (refus)
        *refus = Echec(Cause::Source_Reseau_Illisible,
                       {Citer(texte), pourquoi.Message(), Exemple_Tcp(), Exemple_Udp()});
    return std::nullopt;
}

QString Exemple_Tcp()
{
    return QStringLiteral("tcp://robot.local:2000");
}

QString Exemple_Udp()
{
    return QStringLiteral("udp://:4210");
}

} // namespace Adresse_Reseau
