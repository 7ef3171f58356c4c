#pragma once
// The reception area as assistive technology sees it. The area draws its text
// itself, so without this a screen reader would find an empty box: here it is a
// read-only, multi-line text with its characters, cursor and selection, and a
// "text inserted" event when bytes arrive. Bytes can arrive every few
// milliseconds; Annonceur_Zone gathers the insertions so that at most one event
// goes out every Intervalle_Ms, carrying everything that came meanwhile.
// The frames marked in the dump are text attributes over their characters (what
// became of the frame, then the colours and weight the eye sees), and the area's
// sentences (Zone_Reception::Annoncer: the mark at the cursor, the line's state)
// go out as announcements, or as a notification before Qt 6.8.

#include "Zone_Reception.h"

#include <QAccessibleWidget>
#include <QDeadlineTimer>
#include <QObject>
#include <QTimer>
#include <QWidget>

#include <functional>

// Tells assistive technology what changed in one area, at its own pace. It keeps
// count of the characters it has announced; whatever lies beyond goes out in one
// insertion event as soon as the interval since the last one has passed.
// Removals (clearing), cursor moves and the area's sentences go out at once.
//
// A sentence is an announcement event from Qt 6.8 on, which a screen reader speaks
// wherever the focus is. Qt before 6.8 has no such event, its Linux bridge drops
// alerts, and the "description changed" it sends does not carry the new text (Orca
// cannot speak it); what a screen reader does speak wherever the focus is, is a
// notification that shows. So there the sentence is the name of a notification, an
// empty-sized child of the area named Nom_Avis, and each sentence makes it show once.
class Annonceur_Zone : public QObject
{
public:
    static constexpr int Intervalle_Ms = 250;
    static constexpr const char *Nom_Avis = "Avis_Zone"; // the notification's objectName

    using Ecoute = std::function<bool()>;                  // is anyone listening?
    using Envoi = std::function<void(QAccessibleEvent *)>; // hands an event over

    // By default, QAccessible::isActive and QAccessible::updateAccessibility.
    // Belongs to the area.
    explicit Annonceur_Zone(Zone_Reception *zone, Ecoute ecoute = {}, Envoi envoi = {});

private:
    void Texte_Change(qsizetype retire);
    void Annoncer_Ajouts();
    void Curseur_Deplace();
    void Annoncer(const QString &phrase);

    Zone_Reception *m_zone;
    Ecoute m_ecoute;
    Envoi m_envoi;
    qsizetype m_connus;         // characters assistive technology has been told of
    QDeadlineTimer m_prochaine; // when the next insertion may go out (at once at first)
    QTimer m_minuterie;
    QWidget *m_avis = nullptr; // the notification (Qt before 6.8), made at the first sentence
};

class Zone_Reception_Accessible : public QAccessibleWidget, public QAccessibleTextInterface
{
public:
    explicit Zone_Reception_Accessible(Zone_Reception *zone);

    // Whether the area's sentences go out through a notification (Qt before 6.8).
    static constexpr bool Annonce_Par_Avis = QT_VERSION < QT_VERSION_CHECK(6, 8, 0);

    // What a mark means, said in a short sentence: the bar it set, or why it did not.
    static QString Phrase_Marque(const Zone_Reception::Marque_Visible &marque);
    // Its text attributes, "name:value;" each: orvanne-trame (agie or vue), barre,
    // valeur, raison when it did not act, then the standard ones for what is drawn
    // (color, background-color, font-weight, text-underline-type), colours over `fond`.
    static QString Attributs_Marque(const Zone_Reception::Marque_Visible &marque, const QPalette &couleurs);

    // Registers the interface for every Zone_Reception (QAccessible::installFactory);
    // to be called once, which Accessibilite's set-up sees to.
    static void Installer();

    void *interface_cast(QAccessible::InterfaceType type) override;
    QAccessible::State state() const override;
    QString text(QAccessible::Text type) const override;

    void selection(int index, int *debut, int *fin) const override;
    int selectionCount() const override;
    void addSelection(int debut, int fin) override;
    void removeSelection(int index) override;
    void setSelection(int index, int debut, int fin) override;
    int cursorPosition() const override;
    void setCursorPosition(int position) override;
    QString text(int debut, int fin) const override;
    int characterCount() const override;
    QRect characterRect(int position) const override;
    int offsetAtPoint(const QPoint &point) const override;
    void scrollToSubstring(int debut, int fin) override;
    QString attributes(int position, int *debut, int *fin) const override;

private:
    Zone_Reception *Zone() const;
};
