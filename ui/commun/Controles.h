#pragma once
// The two kinds of control every window places by hand: each gets its name (what
// tests and the accessibility tables find it by) and its place, in one call.

#include <QRect>
#include <QString>

class QLabel;
class QPushButton;
class QWidget;

namespace Controles {

QPushButton *Bouton(QWidget *parent, const char *nom, const QString &texte, QRect place,
                    const QString &bulle = {});

QLabel *Etiquette(QWidget *parent, const char *nom, const QString &texte, QRect place);

} // namespace Controles
