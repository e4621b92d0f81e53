#pragma once
// Choosing a help file: an open-file dialog titled string 1032 ("Load help file") with the
// filter "*.html|*.html|*.*|*.*||", for an existing file in an existing folder, through
// PromptFileName without a remembered folder. An empty path starts in the program's data
// folder with "*.html"; otherwise the dialog starts at path.
//
// True with the chosen file in path after OK; after Cancel false and path as it was.
// User-interface thread only.
#include "platform/core/cstring.h"

namespace gui {
class Window;
}

bool ChooseHelpFile(CString& path, gui::Window* parent, const CString& dataFolder);
