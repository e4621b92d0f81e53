#pragma once
// Which pre- and post-processing commands the user of this account has agreed to run. A
// project file names programs that run when it opens and closes; a project file from someone
// else must not run a program unseen. So a command runs only once this user confirmed this
// exact command for this project file: the settings keep, in section "ConfirmedCommands", one
// value per project and stage ("Pre:" or "Post:" and the project file's absolute path) holding
// the path, the command, the directory, the "don't wait" flag and the accepted exit code
// verbatim. A change of any of them (or another project path) makes the command unconfirmed
// again. The title is not kept: it only names the command.
//
// ConfirmPrePostCommand is what the question's Yes calls, and what the preference page calls
// for the commands the user stores there.
//
// Functions over the settings; the user-interface thread's. Errors: a confirmation that
// cannot be written returns false (the command then asks again next time).
#include <vector>

#include "app/pre_post_command.h"
#include "platform/core/cstring.h"

class RegistryProfile;

bool IsPrePostCommandConfirmed(const RegistryProfile& settings, const CString& projectPath, PrePostStage stage,
                               const PrePostCommand& command);
bool ConfirmPrePostCommand(RegistryProfile& settings, const CString& projectPath, PrePostStage stage,
                           const PrePostCommand& command);

// The question before an unconfirmed command runs: the project's path, the program and each
// argument on a line of its own as they are passed (control characters made visible, an
// empty argument as ""), and the folder the program runs in.
CString PrePostQuestionText(PrePostStage stage, const CString& projectPath, const std::vector<CString>& arguments,
                            const CString& folder);
