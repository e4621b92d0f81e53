#pragma once
// The number formatting the user's locale asks for, read from Qt's locale data.
// Threads: user-interface thread (QLocale::system() is read there at start).
#include <QLocale>

#include "platform/core/cstring.h"

namespace gui {

// locale's thousands separator; "." when the locale gives none.
CString LocaleThousandsSeparator(const QLocale& locale);
// Makes the system locale's separator the one every grouped number uses (SetThousandsSeparator
// of platform/core/digit_groups.h). Called once by the application at start.
void UseLocaleThousandsSeparator();

}  // namespace gui
