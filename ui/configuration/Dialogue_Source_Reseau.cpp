/*
 * Builds one network address from a protocol choice, a host and a port, and lets it out only once
 * Adresse_Reseau::Lire has read it. Demander opens the dialog and returns at once, so the result
 * comes back through its callback. On accept the fields are composed into one text: a refusal is
 * shown in the dialog, which stays open, while a readable address is kept in m_texte for the
 * callback to fetch.
 */
#include "Dialogue_Source_Reseau.h"

#include "Adresse_Reseau.h"
#include "Echec.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {

// What the fields make: an IPv6 address typed without its brackets gets them.
QString Composer(bool tcp, QString hote, const QString &port)
{
    hote = hote.trimmed();
    if (hote.contains(u':') && !hote.startsWith(u'['))
        hote = u'[' + hote + u']';
    return (tcp ? QStringLiteral("tcp://") : QStringLiteral("udp://")) + hote + u':' + port.trimmed();
}

} // namespace

Dialogue_Source_Reseau::Dialogue_Source_Reseau(QWidget *parent, int port, const QString &actuel)
    : QDialog(parent)
    , m_tcp(new QRadioButton(QStringLiteral("&TCP : se connecter au robot"), this))
    , m_udp(new QRadioButton(QStringLiteral("&UDP : écouter ce qu'il envoie"), this))
    , m_hote(new QLineEdit(this))
    , m_port(new QLineEdit(this))
    , m_aide_hote(new QLabel(this))
    , m_refus(new QLabel(this))
{
    setObjectName(QStringLiteral("Dialogue_Source_Reseau"));
    setWindowTitle(QStringLiteral("Source réseau du port Com %1").arg(port));
    m_tcp->setObjectName(QStringLiteral("Choix_Tcp"));
    m_udp->setObjectName(QStringLiteral("Choix_Udp"));
    m_hote->setObjectName(QStringLiteral("Hote"));
    m_port->setObjectName(QStringLiteral("Port_Reseau"));
    m_refus->setObjectName(QStringLiteral("Refus_Source"));
    m_refus->setWordWrap(true);
    m_refus->setTextFormat(Qt::PlainText); // it repeats what was typed
    m_refus->hide();
    m_aide_hote->setWordWrap(true);
    // Limits the length only: letters can still be typed, and are judged with the rest of the
    // address on accept.
    m_port->setMaxLength(16);

    auto *explication = new QLabel(
        QStringLiteral("Un robot sans câble : un pont série Wi-Fi (ESP32, ESP8266), un port brut de "
                       "ser2net, socat. Orvanne ne fait qu'écouter : il n'envoie jamais rien au robot."),
        this);
    explication->setWordWrap(true);
    auto *formulaire = new QFormLayout;
    formulaire->addRow(QStringLiteral("&Hôte :"), m_hote);
    formulaire->addRow(QString(), m_aide_hote);
    formulaire->addRow(QStringLiteral("&Port :"), m_port);
    auto *boutons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    boutons->button(QDialogButtonBox::Ok)->setText(QStringLiteral("Associer"));
    boutons->button(QDialogButtonBox::Ok)->setObjectName(QStringLiteral("Associer_Source"));
    boutons->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("Annuler"));
    connect(boutons, &QDialogButtonBox::accepted, this, &Dialogue_Source_Reseau::accept);
    connect(boutons, &QDialogButtonBox::rejected, this, &Dialogue_Source_Reseau::reject);

    auto *colonne = new QVBoxLayout(this);
    colonne->addWidget(explication);
    colonne->addWidget(m_tcp);
    colonne->addWidget(m_udp);
    colonne->addLayout(formulaire);
    colonne->addWidget(m_refus);
    colonne->addWidget(boutons);

    // Starts from the port's own source, if it has one.
    const std::optional<Adresse_Reseau::Adresse> depart = Adresse_Reseau::Lire(actuel);
    // A port mapped to a device, or to nothing, gives no address here: the dialog then starts on
    // TCP with both fields empty.
    const bool udp = depart && depart->protocole == Adresse_Reseau::Protocole::Udp;
    (udp ? m_udp : m_tcp)->setChecked(true);
    if (depart) {
        m_hote->setText(depart->hote);
        m_port->setText(QString::number(depart->port));
    }
    // Choosing one radio button unchecks the other, so m_tcp's signal alone covers both
    // directions. It is connected after the initial choice, hence the direct call that fills the
    // hints the first time.
    connect(m_tcp, &QRadioButton::toggled, this, &Dialogue_Source_Reseau::Protocole_Change);
    Protocole_Change();
}

void Dialogue_Source_Reseau::Protocole_Change()
{
    // Only the hints change: what was typed stays when the protocol does, and a placeholder is
    // never read as a value.
    const bool tcp = m_tcp->isChecked();
    m_hote->setPlaceholderText(tcp ? QStringLiteral("robot.local") : QString());
    m_aide_hote->setText(tcp ? QStringLiteral("Le nom ou l'adresse du robot (192.168.4.1, [2001:db8::5]).")
                             : QStringLiteral("Vide : toutes les adresses de cette machine ; ou l'une "
                                              "d'elles, ou un groupe de multidiffusion (239.1.2.3)."));
    m_port->setPlaceholderText(tcp ? QStringLiteral("2000") : QStringLiteral("4210"));
}

void Dialogue_Source_Reseau::accept()
{
    Echec refus;
    const std::optional<Adresse_Reseau::Adresse> adresse =
        Adresse_Reseau::Lire(Composer(m_tcp->isChecked(), m_hote->text(), m_port->text()), &refus);
    if (!adresse) {
        m_refus->setText(refus.Message());
        m_refus->show();
        Agrandir_Pour_Refus();
        return;
    }
    // Set before QDialog::accept, which emits the signal on which Demander's callback reads
    // Texte().
    m_texte = adresse->Texte();
    QDialog::accept();
}

// A wrapped sentence needs more height the narrower it is, which a window's minimum
// size does not tell: the dialog grows to what its contents need at its width, rather
// than squeeze the fields and run the sentence over the buttons.
void Dialogue_Source_Reseau::Agrandir_Pour_Refus()
{
    // The refusal has just been shown or reworded: the layout must take it in before it is
    // measured. The dialog only grows, so a height the user enlarged is kept.
    layout()->activate();
    const int voulue = layout()->totalHeightForWidth(width());
    if (height() < voulue)
        resize(width(), voulue);
}

void Dialogue_Source_Reseau::Demander(QWidget *contexte, int port, const QString &actuel,
                                      const std::function<void(const QString &)> &suite)
{
    auto *dialogue = new Dialogue_Source_Reseau(contexte, port, actuel);
    // The dialog frees itself once closed, accepted or not. That deletion is deferred, so the
    // pointer captured below is still valid when accepted is emitted; with contexte as receiver,
    // the connection goes when contexte does.
    dialogue->setAttribute(Qt::WA_DeleteOnClose);
    QObject::connect(dialogue, &QDialog::accepted, contexte,
                     [dialogue, suite] { suite(dialogue->Texte()); });
    dialogue->open();
}
