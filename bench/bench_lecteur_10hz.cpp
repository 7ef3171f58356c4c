// A floor for the side-by-side bench: a bare Qt window (one label) that reads the serial
// device ten times a second, as the receive cycle reads once per 100 ms wait, and never
// watches the line in between. What a Qt program that wakes as rarely as the cycle
// reads pays, with nothing shown but the count of bytes received.
//
// Usage: bench_lecteur_10hz --peripherique CHEMIN

#include <QApplication>
#include <QLabel>
#include <QTimer>

#include <cerrno>
#include <cstdio>

#include <fcntl.h>
#include <termios.h>
#include <unistd.h>

int main(int argc, char **argv)
{
    QApplication application(argc, argv);
    const QStringList arguments = QApplication::arguments();
    const qsizetype option = arguments.indexOf(QStringLiteral("--peripherique"));
    if (option < 0 || option + 1 >= arguments.size()) {
        std::fprintf(stderr, "usage: bench_lecteur_10hz --peripherique CHEMIN\n");
        return 2;
    }
    const QByteArray chemin = arguments[option + 1].toLocal8Bit();
    const int fd = ::open(chemin.constData(), O_RDONLY | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        std::perror(chemin.constData());
        return 1;
    }
    termios ligne{};
    if (::tcgetattr(fd, &ligne) == 0) {
        ::cfmakeraw(&ligne);
        ::tcsetattr(fd, TCSANOW, &ligne);
    }

    QLabel etiquette(QStringLiteral("0"));
    etiquette.show();
    qint64 total = 0;
    QTimer lecture;
    lecture.setInterval(100);
    QObject::connect(&lecture, &QTimer::timeout, &etiquette, [fd, &total, &etiquette] {
        char tampon[65536];
        ssize_t lus;
        qint64 avant = total;
        while ((lus = ::read(fd, tampon, sizeof tampon)) > 0)
            total += lus;
        if (total != avant)
            etiquette.setText(QString::number(total));
    });
    lecture.start();
    const int code = QApplication::exec();
    ::close(fd);
    return code;
}
