/*
 * Implements the viewer page, whose three preferences are texts rather than numbers. It therefore
 * passes kNoBindings and keeps its own table, kTexts, which LoadControls and StoreControls both
 * walk. Leaving the page fills in default parameters. The two browse buttons seed a file dialog
 * with the edit's text and write the chosen path only into the edit, so nothing is stored before
 * OK.
 */
#include "ui/prefs/pref_viewer.h"

#include <QLineEdit>

#include "platform/gui/qt_convert.h"
#include "resources/string_ids.h"
#include "ui/dialogs/prompt_file_name.h"
#include "ui/prefs/binding_tables.h"

namespace {

struct TextRow {
    int control;
    std::int32_t key;
};
// A row added here is loaded and stored with no further change.
constexpr TextRow kTexts[] = {{CPrefViewer::kViewer, PREF_VIEWER},
                              {CPrefViewer::kDiffViewer, PREF_DIFF_VIEWER},
                              {CPrefViewer::kParameters, PREF_DIFF_VIEWER_PARM_TEMPLATE}};

}  // namespace

CPrefViewer::CPrefViewer(CPreferences* store) : CPreferencePage(kDialogId, IDS_PREF_VIEWER, store, kNoBindings) {}

void CPrefViewer::LoadControls() {
    for (const TextRow& row : kTexts)
        if (auto* edit = qobject_cast<QLineEdit*>(GetDlgItem(row.control)))
            edit->setText(gui::ToQString(Store()->GetText(row.key)));
}

bool CPrefViewer::StoreControls() {
    bool changed = false;
    for (const TextRow& row : kTexts) {
        auto* edit = qobject_cast<QLineEdit*>(GetDlgItem(row.control));
        if (!edit) continue;
        const CString text = gui::FromQString(edit->text());
        // Once changed is true, the comparison is skipped, but SetText below still runs for every
        // row.
        changed = changed || text != Store()->GetText(row.key);
        Store()->SetText(row.key, text.view());
    }
    return changed;
}

// This override replaces the base ValidateControls. Trimming means a program of blanks counts as
// none. For example, the program "diff.exe" with parameters "  " becomes "%l" "%r" with the
// quotes. Returning true never blocks leaving the page.
bool CPrefViewer::OnKillActive() {
    auto* program = qobject_cast<QLineEdit*>(GetDlgItem(kDiffViewer));
    auto* parameters = qobject_cast<QLineEdit*>(GetDlgItem(kParameters));
    if (program && parameters && !program->text().trimmed().isEmpty() && parameters->text().trimmed().isEmpty())
        parameters->setText(QString::fromUtf16(kDefaultParameters));
    return true;
}

// A missing edit does nothing, and cancelling the dialog leaves the edit as it was.
void CPrefViewer::Browse(int editId, std::uint32_t titleId) {
    auto* edit = qobject_cast<QLineEdit*>(GetDlgItem(editId));
    if (!edit) return;
    CString chosen;
    if (PromptFileName(chosen, true, titleId, {}, gui::FromQString(edit->text()).view(),
                       OFN_FILEMUSTEXIST | OFN_PATHMUSTEXIST | OFN_HIDEREADONLY, {}, this, nullptr, {}))
        edit->setText(gui::ToQString(chosen));
}

bool CPrefViewer::OnCommand(int id, int code, gui::HWND from) {
    if (code == gui::BN_CLICKED && id == kViewerBrowse) {
        Browse(kViewer, IDS_LOAD_VIEWER);
        return true;
    }
    if (code == gui::BN_CLICKED && id == kDiffViewerBrowse) {
        Browse(kDiffViewer, IDS_LOAD_COMPARE_TOOL);
        return true;
    }
    return CPreferencePage::OnCommand(id, code, from);
}
