// Orvanne: shows what a robot sends over a serial line.

#include "Demarrage.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    QApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Orvanne"));
    QApplication::setOrganizationName(QStringLiteral("Orvanne"));
    Demarrage::Installer_Traductions();
    Demarrage::Quitter_Sur_Signal();

    Demarrage::Main();
    const int code = QApplication::exec();
    Demarrage::Liberer();
    return code;
}
