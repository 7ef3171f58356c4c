// The dump's search on arbitrary input: the pattern as typed (in hexadecimal, or as text),
// then a text read one character per byte, blanks, line breaks and junk tokens among the
// bytes. A pattern is refused with a reason or accepted, and an accepted one reads the
// same written again with its bytes together or apart. The matches must be those of a plain model (split
// into tokens, try every start), and following the text as a small capped area appends it in pieces and
// drops its oldest words must keep exactly the matches of a fresh search.
//
// Input: one byte for the pattern's kind (even: hexadecimal, odd: text) and for the
// area's capacity, the pattern up to the first NUL, then the text; each of its bytes
// below 8 ends a piece appended (the byte itself is not appended).

#include "Recherche_Vidage.h"
#include "Texte_En_Lignes.h"

#include <QByteArray>
#include <QString>

#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {

using Occurrences = std::vector<Recherche_Vidage::Occurrence>;

struct Jeton
{
    qsizetype debut, fin;
    int valeur; // -1: not a byte in hexadecimal
};

std::vector<Jeton> Jetons(const QString &texte)
{
    std::vector<Jeton> jetons;
    for (qsizetype p = 0; p < texte.size();) {
        if (texte.at(p) == u' ' || texte.at(p) == u'\n') {
            ++p;
            continue;
        }
        qsizetype fin = p;
        while (fin < texte.size() && texte.at(fin) != u' ' && texte.at(fin) != u'\n')
            ++fin;
        bool ok = false;
        const QString mot = texte.mid(p, fin - p);
        const int valeur = mot.toInt(&ok, 16);
        const bool chiffres = std::all_of(mot.begin(), mot.end(), [](QChar c) {
            return (c >= u'0' && c <= u'9') || (c >= u'A' && c <= u'F') || (c >= u'a' && c <= u'f');
        });
        jetons.push_back({p, fin, ok && chiffres && mot.size() <= 2 ? valeur : -1});
        p = fin;
    }
    return jetons;
}

Occurrences Modele(const QString &texte, const Recherche_Vidage::Motif &motif)
{
    Occurrences trouvees;
    const std::vector<Jeton> jetons = Jetons(texte);
    for (size_t i = 0; !motif.empty() && i + motif.size() <= jetons.size(); ++i) {
        bool accepte = true;
        for (size_t k = 0; k < motif.size() && accepte; ++k)
            accepte = jetons[i + k].valeur >= 0
                      && (motif[k] == Recherche_Vidage::Quelconque || motif[k] == jetons[i + k].valeur);
        if (accepte)
            trouvees.push_back({jetons[i].debut, jetons[i + motif.size() - 1].fin});
    }
    return trouvees;
}

[[noreturn]] void Echec(const char *quoi)
{
    std::fprintf(stderr, "fuzz_recherche: %s\n", quoi);
    std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *donnees, size_t taille)
{
    if (taille < 1)
        return 0;
    const QByteArray entree(reinterpret_cast<const char *>(donnees + 1), qsizetype(taille - 1));
    const auto sorte = donnees[0] % 2 ? Recherche_Vidage::Saisie::Texte : Recherche_Vidage::Saisie::Hexa;
    const qsizetype nul = entree.indexOf('\0');
    const QByteArray saisie = nul < 0 ? entree : entree.left(nul);
    const QByteArray reste = nul < 0 ? QByteArray() : entree.mid(nul + 1);

    const Recherche_Vidage::Lecture lecture = Recherche_Vidage::Lire(QString::fromUtf8(saisie), sorte);
    const std::optional<Recherche_Vidage::Motif> motif =
        Recherche_Vidage::Lire_Motif(QString::fromUtf8(saisie), sorte);
    if (motif.has_value() != (lecture.refus == Recherche_Vidage::Refus::Aucun))
        Echec("the pattern and its reading disagree on whether it is one");
    if (Recherche_Vidage::Texte_Refus(lecture).isEmpty() != motif.has_value())
        Echec("a refusal without a sentence, or a sentence without a refusal");
    if (lecture.refus == Recherche_Vidage::Refus::Trop_Long
        && lecture.octets <= Recherche_Vidage::Octets_Maximum)
        Echec("a pattern within the bound was called too long");
    if (!motif)
        return 0;
    if (qsizetype(motif->size()) > Recherche_Vidage::Octets_Maximum)
        Echec("a pattern past the bound was accepted");
    if (sorte == Recherche_Vidage::Saisie::Hexa) {
        // The same bytes written together, two characters a byte, and apart, read the same.
        QString ensemble, separe;
        for (const int octet : *motif) {
            const QString ecrit = octet == Recherche_Vidage::Quelconque
                                      ? QStringLiteral("??")
                                      : QStringLiteral("%1").arg(octet, 2, 16, QChar(u'0'));
            ensemble += ecrit;
            separe += ecrit + u' ';
        }
        if (Recherche_Vidage::Lire_Motif(ensemble, sorte) != motif
            || Recherche_Vidage::Lire_Motif(separe, sorte) != motif)
            Echec("the pattern written together or apart reads otherwise");
    }

    QString tout;
    for (const char c : reste)
        if (quint8(c) >= 8)
            tout += QChar(quint8(c));
    if (Recherche_Vidage::Chercher(tout, *motif) != Modele(tout, *motif))
        Echec("the matches differ from the model's");

    Texte_En_Lignes zone(8 + (donnees[0] >> 1));
    Recherche_Vidage recherche;
    recherche.Definir(*motif, zone.Texte());
    QString morceau;
    for (qsizetype i = 0; i <= reste.size(); ++i) {
        if (i < reste.size() && quint8(reste.at(i)) >= 8) {
            morceau += QChar(quint8(reste.at(i)));
            continue;
        }
        const qsizetype retire = zone.Ajouter(morceau); // before the text is read again
        recherche.Suivre(zone.Texte(), retire);
        morceau.clear();
        if (recherche.Toutes() != Recherche_Vidage::Chercher(zone.Texte(), *motif))
            Echec("following the text kept other matches than a fresh search");
    }
    return 0;
}
