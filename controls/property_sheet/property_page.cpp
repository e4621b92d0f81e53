/*
 * Builds a property page's child controls from its dialog template on first use and reports the
 * template's size in pixels. Both look the template up with FindResource and map its dialog units
 * with the sheet's font. Create also wires each button's click to a WM_COMMAND sent to the page,
 * then sizes the page and calls OnInitDialog.
 */
#include "controls/property_sheet/property_page.h"

#include <QAbstractButton>
#include <QPushButton>
#include <vector>

#include "platform/gui/dialog.h"
#include "platform/gui/dialog_builder.h"
#include "resources/resource_set.h"

CPropertyPage::CPropertyPage(std::uint32_t templateId, const CString& title) : templateId_(templateId), title_(title) {}

CPropertyPage::~CPropertyPage() = default;

gui::Size CPropertyPage::TemplateSize(const QFont& font) const {
    const std::shared_ptr<const DialogTemplate> dialogTemplate = FindResource<DialogTemplate>(templateId_);
    if (!dialogTemplate) return gui::Size();
    gui::Rect rect(0, 0, dialogTemplate->width, dialogTemplate->height);
    gui::MapDialogUnits(font, rect);
    return rect.GetSize();
}

bool CPropertyPage::Create(const QFont& font, std::string& error) {
    // A second call does nothing and succeeds.
    if (created_) return true;
    const std::shared_ptr<const DialogTemplate> dialogTemplate = FindResource<DialogTemplate>(templateId_);
    if (!dialogTemplate) {
        // Template 105, for example, gives "dialog 105: no such template".
        error = "dialog " + std::to_string(templateId_) + ": no such template";
        return false;
    }
    setFont(font);
    auto map = [&font](const gui::Rect& units) {
        gui::Rect r = units;
        gui::MapDialogUnits(font, r);
        return r;
    };
    std::vector<gui::BuiltControl> controls;
    if (!gui::BuildDialogControls(*dialogTemplate, this, map, controls, error)) return false;
    for (const gui::BuiltControl& control : controls) {
        auto* button = qobject_cast<QAbstractButton*>(control.widget);
        if (!button) continue;
        // A page's buttons never end the sheet with Enter: only the sheet's own default does.
        if (auto* push = qobject_cast<QPushButton*>(button)) {
            push->setAutoDefault(false);
            push->setDefault(false);
        }
        connect(button, &QAbstractButton::clicked, this, [this, button] {
            // The command carries the button's control id in the low word and BN_CLICKED in the
            // high word.
            SendMessage(gui::WM_COMMAND,
                        gui::MAKEWPARAM(static_cast<unsigned>(gui::ControlId(button)), gui::BN_CLICKED), 0);
        });
    }
    resize(TemplateSize(font).cx, TemplateSize(font).cy);
    // created_ is set before OnInitDialog, so a Create call made from inside it returns at once.
    created_ = true;
    OnInitDialog();
    return true;
}
