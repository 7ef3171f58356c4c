// The floor for the side-by-side bench: a bare Qt window with one label, nothing else. Its
// start-up to a mapped window and its memory are what any Qt Widgets program pays.

#include <QApplication>
#include <QLabel>

int main(int argc, char **argv)
{
    QApplication application(argc, argv);
    QLabel etiquette(QStringLiteral("Orvanne"));
    etiquette.show();
    return QApplication::exec();
}
