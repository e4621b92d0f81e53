/*
 * Fills the about box when it opens: the window icon and caption from resources, the program icon
 * at 32 pixels in its static, the version text in a larger font, the maker's line in bold, and
 * hyperlinks in place of the web and mail statics. Each label is found by its control id and cast
 * to QLabel; the icon, version, maker and mail steps are skipped when the cast fails.
 */
#include "ui/dialogs/about_dlg.h"

#include <QLabel>

#include "app/version_texts.h"
#include "controls/hyperlink/hyper_link.h"
#include "platform/gui/qt_convert.h"
#include "platform/gui/resource_images.h"
#include "resources/string_ids.h"
#include "resources/string_table.h"

namespace {

constexpr std::uint32_t kProgramIcon = 178;

}  // namespace

CAboutDlg::CAboutDlg(gui::Window* parent) : gui::Dialog(parent, kDialogId) {}

CAboutDlg::~CAboutDlg() = default;

bool CAboutDlg::OnInitDialog() {
    setWindowIcon(gui::LoadResourceIcon(kProgramIcon));
    setWindowTitle(gui::ToQString(LoadString(IDS_ABOUT_CAPTION)));
    if (auto* icon = qobject_cast<QLabel*>(GetDlgItem(kIconControl))) {
        icon->setPixmap(QPixmap::fromImage(gui::LoadResourceIconImage(kProgramIcon, 32)));
    }
    if (auto* name = qobject_cast<QLabel*>(GetDlgItem(kNameVersion))) {
        name->setText(gui::ToQString(GetProgramVersionText()));
        // The dialog font at 12 points: the height -(12 x pixels per inch / 72).
        QFont big = DialogFont();
        // At 96 pixels per inch this gives 16 pixels; at 144, it gives 24.
        big.setPixelSize(gui::MulDiv(12, logicalDpiY(), 72));
        name->setFont(big);
    }
    if (auto* maker = qobject_cast<QLabel*>(GetDlgItem(kMaker))) {
        QFont bold = DialogFont();
        bold.setWeight(QFont::Bold);
        maker->setFont(bold);
    }
    web_ = hyperlink::CHyperLink::Subclass(qobject_cast<QLabel*>(GetDlgItem(kWebLink)));
    if (auto* mailLabel = qobject_cast<QLabel*>(GetDlgItem(kMailLink))) {
        // The link opens the label's own text with "mailto:" in front, so the address shown is the
        // one opened.
        mail_ = hyperlink::CHyperLink::Subclass(mailLabel, u"mailto:" + gui::FromQString(mailLabel->text()));
    }
    return true;
}
