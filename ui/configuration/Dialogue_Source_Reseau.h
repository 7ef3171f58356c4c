#pragma once
// The small dialog of the port menu's "Source réseau…": a robot reached over the
// network rather than a serial device. The user picks TCP (the program connects to
// the robot) or UDP (it listens to what the robot sends), a host and a port; the
// address is checked before the dialog lets it go, and a refusal says why in French
// inside the dialog. Opened without a loop of its own, so reception goes on behind it.

#include <QDialog>
#include <QString>

#include <functional>

class QLabel;
class QLineEdit;
class QRadioButton;

class Dialogue_Source_Reseau : public QDialog
{
    Q_OBJECT

public:
    // For port `port`, starting from its mapping `actuel` when that is a network source.
    Dialogue_Source_Reseau(QWidget *parent, int port, const QString &actuel);

    // The mapping as the program writes it ("tcp://robot.local:2000"), once accepted.
    QString Texte() const { return m_texte; }

    // Opens the dialog over `contexte` and calls `suite` with the mapping accepted
    // (not at all when the user gives up, or `contexte` is gone).
    static void Demander(QWidget *contexte, int port, const QString &actuel,
                         const std::function<void(const QString &)> &suite);

    void accept() override;

private:
    void Protocole_Change();
    void Agrandir_Pour_Refus();

    QRadioButton *m_tcp;
    QRadioButton *m_udp;
    QLineEdit *m_hote;
    QLineEdit *m_port;
    QLabel *m_aide_hote;
    QLabel *m_refus;
    QString m_texte;
};
