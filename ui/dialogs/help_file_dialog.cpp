/*
 * Asks through PromptFileName, with no remembered folder, for an existing HTML file; with an empty
 * path it starts at dataFolder joined directly to "*.html", so dataFolder must end with a
 * separator. path changes only after OK.
 */
#include "ui/dialogs/help_file_dialog.h"

#include "resources/string_ids.h"
#include "ui/dialogs/prompt_file_name.h"

bool ChooseHelpFile(CString& path, gui::Window* parent, const CString& dataFolder) {
    const CString start = path.IsEmpty() ? dataFolder + u"*.html" : path;
    CString chosen;
    if (!PromptFileName(chosen, true, IDS_LOAD_HELP_FILE, u"html", start.view(),
                        OFN_FILEMUSTEXIST | OFN_PATHMUSTEXIST | OFN_HIDEREADONLY, u"*.html|*.html|*.*|*.*||", parent,
                        nullptr, {}))
        return false;
    path = chosen;
    return true;
}
