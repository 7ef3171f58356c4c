// The configuration window as it appears: its controls, their places, texts and
// fonts, the tab order and where it first shows. Leaves pictures of the window
// under captures/ beside the test for review.

#include "Fenetres_Configuration.h"
#include "Stockage_Temporaire.h"
#include "Twips.h"
#include "Variable.h"

#include <memory>

namespace {

// Takes its text by value, since remove changes the string in place. The & only marks the shortcut
// letter and is not drawn, so it must not count in the width: &Quitter is measured as Quitter.
QString Sans_Esperluette(QString texte)
{
    return texte.remove(u'&');
}

} // namespace

// Two kinds of setup serve here. controles and fenetre build a bare Configuration and never show
// it, to check what the constructor alone sets; the other tests build Fenetres, where the window
// is shown with its settings, to check what depends on the screen, the style and the fonts. Apart
// from the private store, the tests share only the global Parametres_Port, which capture changes;
// it is declared last, so it runs after the others.
class Tst_Configuration_Fenetre : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();

    void controles_data();
    void controles();
    void fenetre();
    void textes_tiennent_dans_leur_place();
    void ordre_de_tabulation();
    void centree_a_la_premiere_apparition();
    void capture();

private:
    std::unique_ptr<Stockage_Temporaire> m_stockage;
};

// Sets up the private store before any window is built. If it is not ready, Qt Test skips the
// tests.
void Tst_Configuration_Fenetre::initTestCase()
{
    m_stockage = std::make_unique<Stockage_Temporaire>();
    QVERIFY(m_stockage->Est_Pret());
}

void Tst_Configuration_Fenetre::controles_data()
{
    QTest::addColumn<QString>("nom");
    QTest::addColumn<QString>("parent");
    QTest::addColumn<QRect>("place");
    QTest::addColumn<QString>("texte");
    QTest::addColumn<QString>("bulle");

    // Adds one row named after its control, so a failure names the control. Captions and bubbles
    // go through UTF-8 for their accents; leaving out the last argument means that the control
    // must have no bubble.
    const auto ligne = [](const char *nom, const char *parent, QRect place, const char *texte,
                          const char *bulle = "") {
        QTest::newRow(nom) << QString::fromLatin1(nom) << QString::fromLatin1(parent) << place
                           << QString::fromUtf8(texte) << QString::fromUtf8(bulle);
    };
    using Twips::Rectangle;
    // Places are relative to the parent in the second column, as geometry() gives them: Label2 at
    // 120, 360 is counted from the corner of Frame1, not from the window's. Rectangle converts the
    // units in the same way for all the rows.
    ligne("Label1", "Configuration", Rectangle(120, 240, 4935, 615), "Configuration du port série");
    ligne("Frame1", "Configuration", Rectangle(360, 1080, 2055, 2655), "Paramètres");
    ligne("Label2", "Frame1", Rectangle(120, 360, 615, 255), "Vitesse :");
    ligne("Combo1", "Frame1", Rectangle(960, 360, 975, 315), "");
    ligne("Label3", "Frame1", Rectangle(120, 840, 495, 255), "Parité :");
    ligne("Combo2", "Frame1", Rectangle(1440, 840, 495, 315), "");
    ligne("Label4", "Frame1", Rectangle(120, 1320, 1335, 255), "Bits de données :");
    ligne("Combo3", "Frame1", Rectangle(1440, 1320, 510, 315), "");
    ligne("Label5", "Frame1", Rectangle(120, 1800, 855, 255), "Bits d'arrêt :");
    ligne("Combo4", "Frame1", Rectangle(1320, 1800, 615, 315), "");
    ligne("Label10", "Frame1", Rectangle(120, 2280, 855, 255), "Flux :");
    ligne("Combo5", "Frame1", Rectangle(600, 2280, 1335, 315), "");
    ligne("Frame2", "Configuration", Rectangle(2880, 1080, 2055, 1095), "Sélection du port");
    // The button is only 255 units wide, too narrow for its own caption; Label6 beside it carries
    // the text the user reads. Option3 and Option4 are wide enough to show their own captions.
    ligne("Option1", "Frame2", Rectangle(120, 360, 255, 255), "Option1");
    ligne("Label6", "Frame2", Rectangle(360, 360, 615, 255), "Com 1");
    ligne("Option2", "Frame2", Rectangle(1080, 360, 255, 255), "Option2");
    ligne("Label7", "Frame2", Rectangle(1320, 360, 495, 255), "Com 2");
    ligne("Option3", "Frame2", Rectangle(120, 720, 975, 255), "Com 3");
    ligne("Option4", "Frame2", Rectangle(1080, 720, 855, 255), "Com4");
    ligne("Quitter", "Configuration", Rectangle(2880, 2280, 1935, 615), "&Quitter", "Au revoir...");
    ligne("A_Propos_De", "Configuration", Rectangle(3600, 3360, 480, 480), "", "A propos de...");
    ligne("Frame3", "Configuration", Rectangle(360, 4080, 4575, 1095), "Time Out");
    ligne("Label8", "Frame3", Rectangle(360, 360, 2895, 255), "Durée du time out début en seconde :");
    ligne("Text1", "Frame3", Rectangle(3360, 360, 855, 285), "");
    ligne("Label9", "Frame3", Rectangle(360, 720, 2895, 255), "Durée du time out fin en seconde :");
    ligne("Text2", "Frame3", Rectangle(3360, 720, 855, 285), "");
    ligne("Sauver_Parametres", "Configuration", Rectangle(360, 5400, 2415, 255),
          "&Sauvegarder les paramètres",
          "Enregistre la configuration du port série dans la base de registres");
    // Reaches 3000 + 2415 = 5415, past the window's width of 5295. The table keeps this place, and
    // textes_tiennent_dans_leur_place checks that the caption still ends inside.
    ligne("Parametres_Defaut", "Configuration", Rectangle(3000, 5400, 2415, 255), "&Paramètres Marzine",
          "Restaure la configuration par défaut du port série");
}

void Tst_Configuration_Fenetre::controles()
{
    QFETCH(QString, nom);
    QFETCH(QString, parent);
    QFETCH(QRect, place);
    QFETCH(QString, texte);
    QFETCH(QString, bulle);

    // Built alone and never shown, so the port buttons are still unchecked and their bubbles
    // empty, as the table expects.
    Configuration configuration;
    auto *w = configuration.findChild<QWidget *>(nom);
    QVERIFY(w);
    // Checks the direct parent, because the place compared next has a meaning only in that
    // parent's coordinates.
    QCOMPARE(w->parentWidget()->objectName(), parent);
    QCOMPARE(w->geometry(), place);
    // Stays empty for lists and edit boxes, whose rows have an empty text. Radio buttons and push
    // buttons both go through the QAbstractButton case.
    QString vu;
    if (auto *l = qobject_cast<QLabel *>(w))
        vu = l->text();
    else if (auto *b = qobject_cast<QAbstractButton *>(w))
        vu = b->text();
    else if (auto *g = qobject_cast<QGroupBox *>(w))
        vu = g->title();
    QCOMPARE(vu, texte);
    QCOMPARE(w->toolTip(), bulle);
    if (auto *liste = qobject_cast<QComboBox *>(w)) {
        QVERIFY(liste->isEditable());
        // The box takes typed text, but pressing Enter must not add it to the list: the entries
        // have to stay those of the option table, since their index is what gets stored.
        QCOMPARE(liste->insertPolicy(), QComboBox::NoInsert);
    }
    if (auto *champ = qobject_cast<QLineEdit *>(w))
        QVERIFY(champ->alignment() & Qt::AlignRight);
    if (auto *option = qobject_cast<QRadioButton *>(w))
        QVERIFY2(!option->isChecked(), "no port is chosen before the settings are shown");
}

void Tst_Configuration_Fenetre::fenetre()
{
    Configuration configuration;
    QCOMPARE(configuration.windowTitle(), QStringLiteral("Brelune Port Série"));
    // Equal minimum and maximum sizes keep the user from resizing the window, which suits controls
    // at fixed places.
    QCOMPARE(configuration.minimumSize(), Twips::Taille(5295, 5805));
    QCOMPARE(configuration.maximumSize(), Twips::Taille(5295, 5805));
    const Qt::WindowFlags drapeaux = configuration.windowFlags();
    QVERIFY(!(drapeaux & Qt::WindowMaximizeButtonHint));
    QVERIFY(!(drapeaux & Qt::WindowMinimizeButtonHint));
    QVERIFY(drapeaux & Qt::WindowCloseButtonHint);
    QVERIFY(!configuration.windowIcon().isNull());
    QVERIFY(!configuration.findChild<QLabel *>(QStringLiteral("A_Propos_De"))->pixmap().isNull());

    const QLabel *titre = configuration.findChild<QLabel *>(QStringLiteral("Label1"));
    QVERIFY(titre->font().bold());
    QVERIFY(titre->font().underline());
    QVERIFY(titre->alignment() & Qt::AlignHCenter);
}

// Every caption shows whole in the font the window picked on this system, except the
// captions of Option1 and Option2, which the buttons' width hides on purpose.
void Tst_Configuration_Fenetre::textes_tiennent_dans_leur_place()
{
    Fenetres f;
    // Waits until the window is really on screen, so that the style, fonts and sizes measured
    // below are the final ones.
    QVERIFY(QTest::qWaitForWindowExposed(&f.configuration));
    QStyle *style = f.configuration.style();
    // Gathers the captions that do not fit, so that one run reports them together instead of
    // stopping at the first.
    QStringList coupes;
    const auto verifier = [&](const QWidget *w, const QString &texte, QRect zone) {
        const QFontMetrics fm(w->font());
        // A caption must fit in both directions: 90 pixels of text in a zone 80 wide is reported,
        // and so is a font taller than the zone.
        if (fm.horizontalAdvance(texte) > zone.width() || fm.height() > zone.height())
            coupes << QStringLiteral("%1 « %2 » : %3x%4 pour %5x%6")
                          .arg(w->objectName(), texte)
                          .arg(fm.horizontalAdvance(texte))
                          .arg(fm.height())
                          .arg(zone.width())
                          .arg(zone.height());
    };

    for (QLabel *l : f.configuration.findChildren<QLabel *>()) {
        // Skips labels without text, such as A_Propos_De, which shows a picture.
        if (!l->text().isEmpty())
            verifier(l, l->text(), l->rect());
    }
    for (QPushButton *b : f.configuration.findChildren<QPushButton *>()) {
        QStyleOptionButton option;
        option.initFrom(b);
        // Asks the style for the area inside the button's borders; the button's full width would
        // let a caption run under the frame.
        QRect zone = style->subElementRect(QStyle::SE_PushButtonContents, &option, b);
        const QString texte = Sans_Esperluette(b->text());
        verifier(b, texte, zone);
        // The Marzine button runs past the window's edge: its centred caption must
        // still end inside the window.
        const int fin_texte =
            b->x() + zone.center().x() + QFontMetrics(b->font()).horizontalAdvance(texte) / 2;
        // The end of the caption is the button's left, plus the centre of its zone, plus half the
        // text: 200 + 80 + 60 = 340 for a text 120 wide. The push buttons sit directly in the
        // window, so the sum is in window coordinates.
        if (fin_texte > f.configuration.width())
            coupes << b->objectName() + QStringLiteral(" dépasse le bord de la fenêtre");
    }
    for (const char *nom : {"Option3", "Option4"}) {
        auto *b = f.Controle<QRadioButton>(nom);
        QStyleOptionButton option;
        option.initFrom(b);
        verifier(b, b->text(), style->subElementRect(QStyle::SE_RadioButtonContents, &option, b));
    }
    for (QGroupBox *g : f.configuration.findChildren<QGroupBox *>()) {
        QStyleOptionGroupBox option;
        option.initFrom(g);
        // initFrom fills in only the general state. The title, the parts to draw and the alignment
        // must be set by hand, or the style could not work out where the title goes.
        option.text = g->title();
        option.subControls = QStyle::SC_GroupBoxFrame | QStyle::SC_GroupBoxLabel;
        option.textAlignment = g->alignment();
        const QRect titre = style->subControlRect(QStyle::CC_GroupBox, &option, QStyle::SC_GroupBoxLabel, g);
        if (!g->rect().contains(titre))
            coupes << g->objectName() + QStringLiteral(" : titre hors du cadre");
    }
    // A list's box shows each entry whole once it is chosen.
    for (QComboBox *liste : f.configuration.findChildren<QComboBox *>()) {
        const QLineEdit *champ = liste->lineEdit();
        // Measures the entries without choosing them, against the edit field less 2 pixels on each
        // side: a field 60 wide leaves 56 for the text.
        for (int i = 0; i < liste->count(); ++i)
            verifier(champ, liste->itemText(i), champ->rect().adjusted(2, 0, -2, 0));
    }
    // An empty list means that everything fits; otherwise the message gives one misfit a line.
    QVERIFY2(coupes.isEmpty(), qPrintable(coupes.join(u'\n')));
}

void Tst_Configuration_Fenetre::ordre_de_tabulation()
{
    Fenetres f;
    // This is not the order on screen: Option3 and Option4 come after Quitter, away from Option1
    // and Option2.
    const QStringList attendu{"Combo1",
                              "Combo2",
                              "Combo3",
                              "Combo4",
                              "Combo5",
                              "Text1",
                              "Text2",
                              "Option1",
                              "Option2",
                              "Sauver_Parametres",
                              "Parametres_Defaut",
                              "Quitter",
                              "Option3",
                              "Option4"};
    QStringList vu;
    QWidget *w = f.Controle("Combo1");
    // The focus chain is a ring, so the walk ends on coming back to Combo1; the test sits at the
    // bottom because start and end are the same control. The chain also holds labels, frames and
    // inner edit fields, hence the filter on the expected names.
    do {
        if (attendu.contains(w->objectName()) && !vu.contains(w->objectName()))
            vu << w->objectName();
        w = w->nextInFocusChain();
    } while (w != f.Controle("Combo1"));
    QCOMPARE(vu, attendu);
}

void Tst_Configuration_Fenetre::centree_a_la_premiere_apparition()
{
    Fenetres f;
    QVERIFY(QTest::qWaitForWindowExposed(&f.configuration));
    const QPoint centre = f.configuration.screen()->availableGeometry().center();
    // The 2 pixels allow for rounding when the sizes are halved.
    QVERIFY((f.configuration.frameGeometry().center() - centre).manhattanLength() <= 2);

    // Later shows keep where the user left it.
    f.configuration.move(10, 20);
    f.configuration.hide();
    f.configuration.show();
    QCOMPARE(f.configuration.pos(), QPoint(10, 20));
}

void Tst_Configuration_Fenetre::capture()
{
    Fenetres f;
    QVERIFY(QTest::qWaitForWindowExposed(&f.configuration));
    const QString dossier = QCoreApplication::applicationDirPath() + QStringLiteral("/captures");
    QVERIFY(QDir().mkpath(dossier));
    // Only the writing is checked, not the look. mkpath also succeeds when the folder already
    // exists, so a later run replaces the pictures.
    QVERIFY(f.configuration.grab().save(dossier + QStringLiteral("/configuration.png")));
    // The widest entry of each list, to see that the boxes show them whole.
    Variable::Parametres_Port = Variable::Parametres{13, 1, 4, 1, 3, 4, -32768, 32767};
    // The picture shows what the window displays, so the new values must be put into the controls
    // before the second grab.
    f.configuration.Affiche_Parametres();
    QVERIFY(f.configuration.grab().save(dossier + QStringLiteral("/configuration_entrees_longues.png")));
}

QTEST_MAIN(Tst_Configuration_Fenetre)
#include "tst_configuration_fenetre.moc"
