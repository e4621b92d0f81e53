/*
 * Keeps the text from construction and puts it into the label when the dialog starts; if the label
 * is missing, nothing is set.
 */
#include "ui/prefs/pref_informal.h"

#include <QLabel>

#include "platform/gui/qt_convert.h"

CPrefInformal::CPrefInformal(const CString& title, const CString& text)
    : CPropertyPage(kDialogId, title), text_(text) {}

bool CPrefInformal::OnInitDialog() {
    if (auto* label = qobject_cast<QLabel*>(GetDlgItem(kText))) label->setText(gui::ToQString(text_));
    return true;
}
