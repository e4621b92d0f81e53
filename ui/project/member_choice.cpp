/*
 * Fills the project selection dialog with one row per offered member, in the given order, and
 * copies each row's box back to choices by index only when the dialog ends with OK.
 */
#include "ui/project/member_choice.h"

#include "resources/captions.h"
#include "ui/project/proj_doc.h"
#include "ui/project/proj_sel_dlg.h"

bool ChooseMembers(gui::Window* parent, std::uint32_t captionId, const CString& rootText,
                   std::vector<MemberChoice>& choices) {
    CProjSelDlg dialog(parent);
    dialog.SetTexts(CaptionFromId(captionId), CString(), rootText);
    for (const MemberChoice& choice : choices)
        dialog.Items().push_back({choice.checked, choice.member, choice.member ? choice.member->title : CString()});
    if (dialog.DoModal() != gui::IDOK) return false;
    // The dialog keeps its items in the order given.
    for (std::size_t i = 0; i < choices.size(); ++i) choices[i].checked = dialog.Items()[i].checked;
    return true;
}
