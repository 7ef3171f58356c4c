/*
 * Builds one French number locale on first call and shares it.
 */
#include "Locale_Francaise.h"

const QLocale &Locale_Francaise()
{
    // Initialised once, even if threads make the first call together.
    static const QLocale locale = [] {
        QLocale l(QLocale::French, QLocale::France);
        l.setNumberOptions(QLocale::OmitGroupSeparator);
        return l;
    }();
    return locale;
}
