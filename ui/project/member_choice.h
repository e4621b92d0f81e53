#pragma once
// The choice of a project's members for an operation: the project selection dialog
// (proj_sel_dlg.h) over the offered members, each with its box, under a root row.
//
// User-interface thread only; the members are not owned.
#include <cstdint>
#include <vector>

#include "platform/core/cstring.h"

struct ProjectMember;
namespace gui {
class Window;
}

struct MemberChoice {
    ProjectMember* member = nullptr;
    bool checked = true;
};

// Shows the choices (caption CaptionFromId(captionId), the dialog's own prompt, rootText as
// the root row) and, after OK, keeps the user's boxes in choices. False when the dialog ended
// any other way (choices unchanged).
bool ChooseMembers(gui::Window* parent, std::uint32_t captionId, const CString& rootText,
                   std::vector<MemberChoice>& choices);
