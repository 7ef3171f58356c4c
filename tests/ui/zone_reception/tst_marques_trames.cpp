// The frame marks on their own, packed as they are kept, against a plain list of the same
// marks: adding blocks, forgetting the oldest or a run in the middle, and reading them back
// (over a range, at a character, as the visible ones) must give the same marks, whether
// positions are small, past 2^32, far apart or on frames whose tokens are too long to pack.

#include "Decodeur.h"
#include "Marques_Trames.h"

#include <QRandomGenerator>
#include <QtTest>

#include <algorithm>
#include <iterator>
#include <limits>
#include <vector>

namespace {

using Marque = Marques_Trames::Marque;

// Equality on the six fields the generator fills, so a mark in the right place with a wrong sort
// or rule still differs.
bool Pareilles(const Marque &a, const Marque &b)
{
    return a.debut == b.debut && a.fin == b.fin && a.index == b.index && a.valeur == b.valeur
           && a.sort == b.sort && a.regle == b.regle;
}

QString Texte(const Marque &m)
{
    return QStringLiteral("[%1, %2) barre %3 valeur %4 sort %5 règle %6")
        .arg(m.debut)
        .arg(m.fin)
        .arg(m.index)
        .arg(m.valeur)
        .arg(int(m.sort))
        .arg(int(m.regle));
}

// What one data row asks of the generator; positions and gaps are in characters of text.
struct Forme
{
    qint64 depart;       // where the first block starts
    qint64 ecart_max;    // the most characters between two blocks
    int pour_mille_long; // how often a token is too long to pack, per thousand
};

// Builds blocks of tokens with frames in them and keeps what their marks must be.
class Generateur
{
public:
    Generateur(const Forme &forme, quint32 graine)
        : m_forme(forme)
        , m_hasard(graine)
        , m_position(forme.depart)
    {
    }

    // The next block's text and its frames; `attendues` gains their marks.
    QString Bloc(qint64 &debut_bloc, QList<Decodeur::Trame_Vue> &vues, std::vector<Marque> &attendues)
    {
        // The bound is exclusive, hence the + 1: ecart_max itself can come up, and with 0 the
        // blocks touch.
        m_position += qint64(m_hasard.bounded(quint64(m_forme.ecart_max) + 1));
        debut_bloc = m_position;
        QString bloc;
        const int jetons = 1 + int(m_hasard.bounded(40));
        for (int k = 0; k < jetons;) {
            // A frame takes four tokens, so one is begun only if four are left: with 10 tokens, k
            // = 6 can start a frame and k = 7 cannot.
            if (k + 4 <= jetons && m_hasard.bounded(3) == 0) {
                const qsizetype debut = bloc.size();
                for (int j = 0; j < 4; ++j)
                    bloc += Jeton() + u' ';
                const int index = int(m_hasard.bounded(Decodeur::Nombre_Barres));
                const int valeur = int(m_hasard.bounded(256));
                const auto sort = Decodeur::Sort_Trame(m_hasard.bounded(4));
                const auto regle = Decodeur::Regle_Decodage(m_hasard.bounded(2));
                // k counts tokens from the start of this block, while the mark below holds
                // character positions in the whole text.
                vues.append({k, index, valeur, sort, regle});
                // The end is exclusive and leaves out the space after the fourth token: "FF 0 3 40
                // " at 100 is 10 characters long and gives [100, 109). Marks are appended in text
                // order, so the list stays sorted, which the later comparisons need.
                attendues.push_back(
                    {debut_bloc + debut, debut_bloc + bloc.size() - 1, index, valeur, sort, regle});
                k += 4;
            } else {
                bloc += Jeton() + u' ';
                ++k;
            }
        }
        m_position += bloc.size();
        return bloc;
    }

    qint64 Position() const { return m_position; }
    QRandomGenerator &Hasard() { return m_hasard; }

private:
    QString Jeton()
    {
        // The draw runs from 0 to 999, so 30 makes about 3 tokens in 100 long and 0 makes none.
        if (int(m_hasard.bounded(1000)) < m_forme.pour_mille_long)
            return QString(1000 + int(m_hasard.bounded(3000)), u'A');
        // No zero padding: 5 gives "5" and 255 gives "FF", so a frame of short tokens covers from
        // 7 to 11 characters.
        return QString::number(m_hasard.bounded(256), 16).toUpper();
    }

    Forme m_forme;
    QRandomGenerator m_hasard;
    qint64 m_position;
};

} // namespace

// Stands outside the unnamed namespace because the macro specialises a template of Qt's.
Q_DECLARE_METATYPE(Forme)

class Tst_Marques_Trames : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void comme_une_liste_data();
    void comme_une_liste();
};

void Tst_Marques_Trames::comme_une_liste_data()
{
    QTest::addColumn<Forme>("forme");
    const qint64 deux_32 = qint64(1) << 32;
    QTest::newRow("blocks one after another from the start") << Forme{0, 0, 0};
    // A block here has at most 40 tokens of three characters with their space, so at least 25
    // blocks come before the crossing.
    QTest::newRow("blocks crossing 2^32") << Forme{deux_32 - 3000, 0, 0};
    QTest::newRow("blocks far past 2^32") << Forme{qint64(1) << 45, 200, 0};
    // Gaps are drawn evenly from 0 to 2^34, so about one in four is still below 2^32.
    QTest::newRow("gaps wider than 32 bits between blocks") << Forme{0, 4 * deux_32, 0};
    QTest::newRow("gaps of either size") << Forme{deux_32, deux_32 + 5, 0};
    QTest::newRow("tokens too long to pack") << Forme{deux_32 - 10'000, 10, 30};
}

// The plain list is the reference: what is added to or forgotten from the marks is repeated on it
// by a simple filter before anything is compared.
void Tst_Marques_Trames::comme_une_liste()
{
    QFETCH(Forme, forme);
    // The seed is fixed, so a failing round comes back at the next run. The reference below shares
    // this one sequence; a copy would repeat the draws that built the blocks.
    Generateur generateur(forme, 23);
    QRandomGenerator &hasard = generateur.Hasard();
    Marques_Trames marques;
    std::vector<Marque> liste;
    qint64 oublie = forme.depart; // nothing kept begins before

    // Reaches up to 19 characters past the text. As a forgotten position can lie that far ahead
    // too, the 20 also keeps the bound at 1 or more.
    const auto position_au_hasard = [&] {
        return oublie + qint64(hasard.bounded(quint64(generateur.Position() - oublie + 20)));
    };
    for (int tour = 0; tour < 3000; ++tour) {
        qint64 debut_bloc = 0;
        QList<Decodeur::Trame_Vue> vues;
        const QString bloc = generateur.Bloc(debut_bloc, vues, liste);
        marques.Ajouter(debut_bloc, bloc, vues);

        // One round in twenty forgets the oldest marks and one in twenty a run, so the marks
        // mostly grow.
        const int choix = int(hasard.bounded(20));
        if (choix == 0) {
            oublie = std::max(oublie, position_au_hasard());
            marques.Oublier_Avant(oublie);
            // The start alone decides: forgetting before 11 drops [10, 21) whole, though most of
            // it lies after.
            std::erase_if(liste, [&](const Marque &m) { return m.debut < oublie; });
        } else if (choix == 1) {
            const qint64 debut = position_au_hasard();
            // debut may lie past the end of the text, where the difference turns negative and
            // would become huge as unsigned; the 1 makes the range empty instead.
            const qint64 fin =
                debut
                + qint64(hasard.bounded(quint64(std::max<qint64>(1, generateur.Position() - debut + 1))));
            marques.Oublier_Entre(debut, fin);
            std::erase_if(liste, [&](const Marque &m) { return m.debut >= debut && m.debut < fin; });
        }
        QCOMPARE(marques.Nombre(), qsizetype(liste.size()));

        // Half the reads start near a mark kept, since far apart most ranges hold none.
        qint64 debut = position_au_hasard();
        // Stepping back up to 29 characters can put the start before the mark, before the text
        // kept, or below zero.
        if (!liste.empty() && hasard.bounded(2) == 0)
            debut = liste[hasard.bounded(quint32(liste.size()))].debut - qint64(hasard.bounded(30));
        const qint64 fin = debut + qint64(hasard.bounded(5000));
        std::vector<Marque> attendues;
        // Overlap is enough: [10, 21) is read over [20, 25) but not over [21, 25). An empty range
        // strictly inside a mark still reads it.
        for (const Marque &m : liste)
            if (m.fin > debut && m.debut < fin)
                attendues.push_back(m);
        const auto [premier, dernier] = marques.Entre(debut, fin);
        std::vector<Marque> lues(premier, dernier);
        QVERIFY2(std::equal(lues.begin(), lues.end(), attendues.begin(), attendues.end(), Pareilles),
                 qPrintable(QStringLiteral("over [%1, %2): %3 marks read, %4 kept")
                                .arg(debut)
                                .arg(fin)
                                .arg(lues.size())
                                .arg(attendues.size())));

        // And back from the end of the range to its start.
        std::vector<Marque> a_rebours;
        for (auto m = dernier; m != premier;)
            a_rebours.push_back(*--m);
        QVERIFY(
            std::equal(a_rebours.rbegin(), a_rebours.rend(), attendues.begin(), attendues.end(), Pareilles));
        // A range starting at the lowest position gives the first mark kept. Unless premier is
        // that one, stepping back from it must land on the last mark ending at or before debut,
        // outside the range read.
        if (premier != marques.Entre(std::numeric_limits<qint64>::min(), debut).first)
            QVERIFY(Pareilles(*std::prev(premier),
                              *std::prev(std::find_if(liste.begin(), liste.end(),
                                                      [&](const Marque &m) { return m.fin > debut; }))));

        const QList<Marques_Trames::Visible> visibles = marques.Visibles(debut, fin - debut);
        QCOMPARE(visibles.size(), qsizetype(attendues.size()));
        // Positions count from debut and are not clipped: [10, 21) seen from 15 gives -5 and 6.
        for (qsizetype k = 0; k < visibles.size(); ++k) {
            QCOMPARE(visibles[k].debut, qsizetype(attendues[size_t(k)].debut - debut));
            QCOMPARE(visibles[k].fin, qsizetype(attendues[size_t(k)].fin - debut));
        }

        // Aims at the middle of the first mark read, 15 for [10, 21), so the lookup is tried
        // inside a mark and not just at its edge.
        const qint64 ici = attendues.empty() ? debut
                                             : attendues.front().debut
                                                   + (attendues.front().fin - attendues.front().debut) / 2;
        const std::optional<Marque> sur = marques.A(ici);
        const auto dessus = std::find_if(liste.begin(), liste.end(),
                                         [&](const Marque &m) { return m.debut <= ici && ici < m.fin; });
        QCOMPARE(sur.has_value(), dessus != liste.end());
        if (sur)
            QVERIFY2(Pareilles(*sur, *dessus),
                     qPrintable(Texte(*sur) + QStringLiteral(" instead of ") + Texte(*dessus)));
    }
    marques.Vider();
    QCOMPARE(marques.Nombre(), 0);
    QVERIFY(!marques.A(generateur.Position() - 1));
}

// No window is needed, so only a core application is created.
QTEST_GUILESS_MAIN(Tst_Marques_Trames)
#include "tst_marques_trames.moc"
