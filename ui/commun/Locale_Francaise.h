#pragma once
// Numbers as the windows show them: French (a decimal comma), without group separators,
// so that 12345 reads 12345 and 7.4 reads 7,4 whatever the user's own locale.

#include <QLocale>

const QLocale &Locale_Francaise();
