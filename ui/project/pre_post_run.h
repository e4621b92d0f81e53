#pragma once
// The run of a project's pre- or post-processing command, as the project document calls it
// when it opens (Pre: after the file is read, before any member is loaded; false ends the
// open) and when it closes (Post: after the project and its profiles were saved; false keeps
// it open).
//
// RunPrePostCommand (true = go on):
// 1. A command that is not enabled: true at once.
// 2. A command this user has not confirmed for this project file and stage
//    (app/pre_post_confirm.h) is not run unseen. With a person there the question shows the
//    project's path, the program and its arguments one a line, and the folder it runs in:
//    Yes confirms it and runs it; No goes on without it (a warning naming the project and the
//    command); Cancel (or no answer) returns false. In an unattended run nobody is asked: the
//    command is not run, an error naming the project and the command is logged, and the
//    result is false at the open (the open fails) and true at the close (the close goes on).
// 3. "Pre-/Post- Processing" is logged with the command's title, then the program runs in its
//    dialog (CPrePostExecuteDlg: the project's title as caption text, the project file's
//    folder as work directory):
//    - result 1: the exit code line when its end was read; true;
//    - result 2 or 3 with an error: the bad exit code line for a bad exit code, then the
//      project's AskOnError (it logs the error and asks Abort/Retry/Ignore; an unattended run
//      with "AutoSyncOnError" 1 answers Ignore without a box): Abort false, Ignore true, Retry
//      runs a new dialog (the program starts anew); any other answer is taken as Abort;
//    - any other result (the dialog could not be built or shown, a policy answered for it):
//      an error is logged and the result is false, as after Abort (the Windows design ran
//      the dialog again, for ever where it could never show).
//
// User-interface thread only. The project is not owned; its AskOnError must stay callable
// for the run.
#include <cstdint>
#include <functional>

#include "app/pre_post_command.h"
#include "engine/error_info.h"
#include "platform/core/cstring.h"

class CLogger;
namespace gui {
class Window;
}

// The project whose command runs, as the run needs it.
struct PrePostProject {
    CString title;  // the dialog's caption text
    CString path;   // the project file's absolute path; empty while it has none
    CLogger* logger = nullptr;
    gui::Window* parent = nullptr;  // the windows' owner; may be null
    // Logs the record and asks Abort/Retry/Ignore under the caption id; the id answered.
    std::function<int(const ErrorInfo& record, std::uint32_t captionId)> askOnError;
};

bool RunPrePostCommand(const PrePostProject& project, PrePostStage stage, const PrePostCommand& command);
