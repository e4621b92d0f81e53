#include "ui/project/member_choice.h"

bool ChooseMembers(gui::Window*, std::uint32_t, const CString&, std::vector<MemberChoice>&) { return false; }
