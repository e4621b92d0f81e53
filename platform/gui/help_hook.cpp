#include "platform/gui/help_hook.h"

#include <utility>

namespace gui {

namespace {

HelpHook& Hook() {
    static HelpHook hook;
    return hook;
}

}  // namespace

void SetHelpHook(HelpHook hook) { Hook() = std::move(hook); }

bool AskHelp(std::uint32_t context) {
    // A copy: the hook may replace itself while it runs.
    const HelpHook hook = Hook();
    if (!hook) return false;
    hook(context);
    return true;
}

}  // namespace gui
