/*
 * Connects the reception area to Qt's accessibility framework in both directions. Questions come
 * in through the accessible interface, which keeps no copy of the text and answers from the area's
 * current text, anchor and cursor. Changes go out through the announcer, which follows the area's
 * signals and turns them into events. Building the interface creates the announcer, so the factory
 * has to be installed first, and no event leaves here for an area whose interface was never
 * requested.
 */
#include "Zone_Reception_Accessible.h"

#include "Accessibilite.h"

#include <algorithm>
#include <climits>
#include <utility>

namespace {

// Accessibility offsets are int while text sizes are qsizetype: a larger value stops at INT_MAX
// instead of wrapping to a negative offset.
int En_Int(qsizetype n)
{
    return int(std::min<qsizetype>(n, INT_MAX));
}

// Returning null means "not mine" and leaves the object to Qt's other factories. The notification
// is tested first and by object name and parent, because it is a plain QWidget whose class name
// says nothing.
QAccessibleInterface *Fabrique(const QString &classe, QObject *objet)
{
    if (objet && objet->isWidgetType() && objet->objectName() == QLatin1String(Annonceur_Zone::Nom_Avis)
        && qobject_cast<Zone_Reception *>(objet->parent()))
        return new QAccessibleWidget(static_cast<QWidget *>(objet), QAccessible::Notification);
    if (classe == QLatin1String("Zone_Reception") && objet && objet->isWidgetType())
        return new Zone_Reception_Accessible(static_cast<Zone_Reception *>(objet));
    return nullptr;
}

} // namespace

// Text already present counts as known, so it is not sent as an insertion. An empty function is
// replaced by the Qt default.
Annonceur_Zone::Annonceur_Zone(Zone_Reception *zone, Ecoute ecoute, Envoi envoi)
    : QObject(zone)
    , m_zone(zone)
    , m_ecoute(ecoute ? std::move(ecoute) : Ecoute([] { return QAccessible::isActive(); }))
    , m_envoi(envoi ? std::move(envoi)
                    : Envoi([](QAccessibleEvent *e) { QAccessible::updateAccessibility(e); }))
    , m_connus(zone->Texte_Affiche().size())
{
    m_minuterie.setSingleShot(true);
    connect(&m_minuterie, &QTimer::timeout, this, &Annonceur_Zone::Annoncer_Ajouts);
    connect(zone, &Zone_Reception::Texte_Change, this, &Annonceur_Zone::Texte_Change);
    connect(zone, &Zone_Reception::Curseur_Deplace, this, &Annonceur_Zone::Curseur_Deplace);
    connect(zone, &Zone_Reception::Annonce_Faite, this, &Annonceur_Zone::Annoncer);
}

// Settles removals first, so that m_connus again matches the front of the current text, then sends
// or schedules what lies beyond it.
void Annonceur_Zone::Texte_Change(qsizetype retire)
{
    const qsizetype longueur = m_zone->Texte_Affiche().size();
    if (!m_ecoute()) {
        // Nobody listens: what is there now is what a newcomer will read.
        m_minuterie.stop();
        m_connus = longueur;
        return;
    }
    if (retire > 0) {
        // Rare (clearing, or the oldest text dropped at the cap): at once. The
        // removed characters are gone; as Qt's own text boxes do, blanks stand
        // for them, which gives the right count.
        const qsizetype retires = std::min(retire, m_connus);
        // Only characters already told of can be reported as removed. With 100 known and 120
        // removed, 100 blanks go out and m_connus falls to 0; the other 20 were never announced.
        m_connus -= retires;
        if (retires > 0) {
            QAccessibleTextRemoveEvent evenement(m_zone, 0, QString(retires, u' '));
            m_envoi(&evenement);
        }
    }
    // A running timer needs no restart: when it fires, Annoncer_Ajouts takes everything up to the
    // end of the text.
    if (longueur <= m_connus || m_minuterie.isActive())
        return;
    // Zero once the interval has passed, and also before any insertion. Text arriving 100 ms after
    // an insertion starts the timer for the remaining 150 ms.
    const qint64 reste = m_prochaine.remainingTime();
    if (reste <= 0)
        Annoncer_Ajouts();
    else
        m_minuterie.start(int(reste));
}

void Annonceur_Zone::Annoncer_Ajouts()
{
    const QString &texte = m_zone->Texte_Affiche();
    // Checked again because the timer may fire after the text was cleared or the listener left.
    if (texte.size() <= m_connus || !m_ecoute())
        return;
    // With 5 characters known and 8 present, this inserts 3 at offset 5. m_connus moves on before
    // the event is handed over, so code run by the handler already finds them counted.
    QAccessibleTextInsertEvent evenement(m_zone, En_Int(m_connus), texte.mid(m_connus));
    m_connus = texte.size();
    m_envoi(&evenement);
    m_prochaine.setRemainingTime(Intervalle_Ms);
}

void Annonceur_Zone::Curseur_Deplace()
{
    if (!m_ecoute())
        return;
    // The anchor lies after the cursor in a backward selection, while the event wants its start
    // first.
    const qsizetype debut = std::min(m_zone->Ancre(), m_zone->Curseur());
    const qsizetype fin = std::max(m_zone->Ancre(), m_zone->Curseur());
    if (debut != fin) {
        QAccessibleTextSelectionEvent selection(m_zone, En_Int(debut), En_Int(fin));
        // The event would otherwise put the cursor at the selection's end. With anchor 12 and
        // cursor 5, the selection is 5 to 12 and the cursor 5.
        selection.setCursorPosition(En_Int(m_zone->Curseur()));
        m_envoi(&selection);
    } else {
        QAccessibleTextCursorEvent curseur(m_zone, En_Int(m_zone->Curseur()));
        m_envoi(&curseur);
    }
}

void Annonceur_Zone::Annoncer([[maybe_unused]] const QString &phrase)
{
    if (phrase.isEmpty() || !m_ecoute())
        return;
#if QT_VERSION >= QT_VERSION_CHECK(6, 8, 0)
    QAccessibleAnnouncementEvent annonce(m_zone, phrase);
    annonce.setPoliteness(QAccessible::AnnouncementPoliteness::Assertive);
    m_envoi(&annonce);
#else
    if (!m_avis) {
        m_avis = new QWidget(m_zone);
        // Fabrique recognises the notification by this name, so it is set before anything can ask
        // for the widget's interface.
        m_avis->setObjectName(QLatin1String(Nom_Avis));
        m_avis->setFocusPolicy(Qt::NoFocus);
        m_avis->setAttribute(Qt::WA_TransparentForMouseEvents);
        m_avis->setGeometry(0, 0, 0, 0);
    }
    m_avis->setAccessibleName(phrase);
    // Shown once and never hidden: hiding it would be read out too. Its first showing
    // is Qt's own event; after that, the same event says it again.
    const bool montre = !m_avis->isHidden();
    if (!montre)
        m_avis->show();
    // Qt's own show event goes out only while accessibility is active. A listener function
    // supplied by the caller can say yes without that, and then even the first showing needs the
    // event sent here.
    if (montre || !QAccessible::isActive()) {
        QAccessibleEvent apparition(m_avis, QAccessible::ObjectShow);
        m_envoi(&apparition);
    }
#endif
}

// The role is that of an editable text box; state() adds that it is read-only. The area, as
// parent, owns the announcer.
Zone_Reception_Accessible::Zone_Reception_Accessible(Zone_Reception *zone)
    : QAccessibleWidget(zone, QAccessible::EditableText)
{
    // The events follow the area from the moment anything asks for it.
    new Annonceur_Zone(zone);
}

void Zone_Reception_Accessible::Installer()
{
    Accessibilite::Installer_Fabrique(Fabrique);
}

Zone_Reception *Zone_Reception_Accessible::Zone() const
{
    return static_cast<Zone_Reception *>(widget());
}

// The cast comes before the conversion to void*: with two base classes, the text interface's
// address can differ from that of this object.
void *Zone_Reception_Accessible::interface_cast(QAccessible::InterfaceType type)
{
    if (type == QAccessible::TextInterface)
        return static_cast<QAccessibleTextInterface *>(this);
    return QAccessibleWidget::interface_cast(type);
}

QAccessible::State Zone_Reception_Accessible::state() const
{
    QAccessible::State etat = QAccessibleWidget::state();
    etat.readOnly = true;
    etat.multiLine = true;
    etat.selectableText = true;
    return etat;
}

QString Zone_Reception_Accessible::text(QAccessible::Text type) const
{
    // The value of a text box is its text; its name and description are the widget's.
    if (type == QAccessible::Value)
        return Zone()->Texte_Affiche();
    return QAccessibleWidget::text(type);
}

void Zone_Reception_Accessible::selection(int index, int *debut, int *fin) const
{
    *debut = *fin = 0;
    if (index != 0 || Zone()->Ancre() == Zone()->Curseur())
        return;
    *debut = En_Int(std::min(Zone()->Ancre(), Zone()->Curseur()));
    *fin = En_Int(std::max(Zone()->Ancre(), Zone()->Curseur()));
}

int Zone_Reception_Accessible::selectionCount() const
{
    return Zone()->Ancre() == Zone()->Curseur() ? 0 : 1;
}

void Zone_Reception_Accessible::addSelection(int debut, int fin)
{
    // One selection at most, as with the mouse.
    setSelection(0, debut, fin);
}

// Collapses the selection onto the cursor, which therefore stays where it is.
void Zone_Reception_Accessible::removeSelection(int index)
{
    if (index == 0)
        Zone()->Choisir(Zone()->Curseur(), Zone()->Curseur());
}

void Zone_Reception_Accessible::setSelection(int index, int debut, int fin)
{
    if (index == 0)
        Zone()->Choisir(debut, fin);
}

int Zone_Reception_Accessible::cursorPosition() const
{
    return En_Int(Zone()->Curseur());
}

void Zone_Reception_Accessible::setCursorPosition(int position)
{
    Zone()->Choisir(position, position);
}

QString Zone_Reception_Accessible::text(int debut, int fin) const
{
    const QString &texte = Zone()->Texte_Affiche();
    // -1 as the end stands for the end of the text.
    const qsizetype a = fin < 0 ? texte.size() : std::min<qsizetype>(fin, texte.size());
    // The end is bounded first, so the clamp's range is valid. In a text of 10, (4, -1) gives 6
    // characters, (-3, 4) the first 4, and (8, 5) nothing.
    const qsizetype de = std::clamp<qsizetype>(debut, 0, a);
    return texte.mid(de, a - de);
}

int Zone_Reception_Accessible::characterCount() const
{
    return En_Int(Zone()->Texte_Affiche().size());
}

QRect Zone_Reception_Accessible::characterRect(int position) const
{
    const QRect rectangle = Zone()->Rectangle_Caractere(position);
    // A null rectangle is returned as it is: mapping it to the screen would give it a position.
    if (rectangle.isNull())
        return {};
    return QRect(Zone()->viewport()->mapToGlobal(rectangle.topLeft()), rectangle.size());
}

// Takes screen coordinates, the reverse of characterRect. A point outside the viewport, over the
// scroll bar for instance, gives -1.
int Zone_Reception_Accessible::offsetAtPoint(const QPoint &point) const
{
    const QPoint dans_la_vue = Zone()->viewport()->mapFromGlobal(point);
    if (!Zone()->viewport()->rect().contains(dans_la_vue))
        return -1;
    return En_Int(Zone()->Position_Sous(dans_la_vue));
}

void Zone_Reception_Accessible::scrollToSubstring(int debut, int fin)
{
    // Its end, then its start: a substring taller than the view shows from its start.
    Zone()->Montrer(fin);
    Zone()->Montrer(debut);
}

// Gives the whole run around the position, so a reader can go on from *fin. With marks over 10 to
// 20 and 35 to 40, position 12 gives 10 to 20, and position 25 gives 20 to 35 with an empty
// string. A position outside the text gives an empty run.
QString Zone_Reception_Accessible::attributes(int position, int *debut, int *fin) const
{
    // A frame's characters carry its mark; the text between two marks none.
    const Zone_Reception::Passage passage = Zone()->Passage_Marque(position);
    *debut = En_Int(passage.debut);
    *fin = En_Int(passage.fin);
    return passage.marque ? Attributs_Marque(*passage.marque, Zone()->palette()) : QString();
}
