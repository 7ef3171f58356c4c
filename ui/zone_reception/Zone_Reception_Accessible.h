#pragma once
// The reception area as assistive technology sees it. The area draws its text
// itself, so without this a screen reader would find an empty box: here it is a
// read-only, multi-line text with its characters, cursor and selection, and a
// "text inserted" event when bytes arrive. Bytes can arrive every few
// milliseconds; Annonceur_Zone gathers the insertions so that at most one event
// goes out every Intervalle_Ms, carrying everything that came meanwhile.

#include <QAccessibleWidget>
#include <QDeadlineTimer>
#include <QObject>
#include <QTimer>

#include <functional>

class Zone_Reception;

// Tells assistive technology what changed in one area, at its own pace. It keeps
// count of the characters it has announced; whatever lies beyond goes out in one
// insertion event as soon as the interval since the last one has passed.
// Removals (clearing) and cursor moves go out at once.
class Annonceur_Zone : public QObject
{
public:
    static constexpr int Intervalle_Ms = 250;

    using Ecoute = std::function<bool()>;                  // is anyone listening?
    using Envoi = std::function<void(QAccessibleEvent *)>; // hands an event over

    // By default, QAccessible::isActive and QAccessible::updateAccessibility.
    // Belongs to the area.
    explicit Annonceur_Zone(Zone_Reception *zone, Ecoute ecoute = {}, Envoi envoi = {});

private:
    void Texte_Change(qsizetype retire);
    void Annoncer_Ajouts();
    void Curseur_Deplace();

    Zone_Reception *m_zone;
    Ecoute m_ecoute;
    Envoi m_envoi;
    qsizetype m_connus;         // characters assistive technology has been told of
    QDeadlineTimer m_prochaine; // when the next insertion may go out (at once at first)
    QTimer m_minuterie;
};

class Zone_Reception_Accessible : public QAccessibleWidget, public QAccessibleTextInterface
{
public:
    explicit Zone_Reception_Accessible(Zone_Reception *zone);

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
