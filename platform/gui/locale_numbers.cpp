/*
 * Reads the thousands separator from Qt's locale data and hands it to the process-wide digit
 * grouping.
 */
#include "platform/gui/locale_numbers.h"

#include "platform/core/digit_groups.h"
#include "platform/gui/qt_convert.h"

namespace gui {

CString LocaleThousandsSeparator(const QLocale& locale) {
    const QString separator = locale.groupSeparator();
    // A locale with an empty group separator still gets a visible one.
    return separator.isEmpty() ? CString(u".") : FromQString(separator);
}

void UseLocaleThousandsSeparator() { SetThousandsSeparator(LocaleThousandsSeparator(QLocale::system())); }

}  // namespace gui
