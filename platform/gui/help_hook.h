#pragma once
// The program's help: a window asks for help on a context (F1 in a dialog with a help id, F1
// in a window that has a help context) and the application, which installs the one hook at
// start, opens its help for it. Without a hook nothing happens. User-interface thread only.
#include <cstdint>
#include <functional>

namespace gui {

using HelpHook = std::function<void(std::uint32_t context)>;
// Replaces the hook; null removes it.
void SetHelpHook(HelpHook hook);
// Hands the context to the hook; false when none is installed.
bool AskHelp(std::uint32_t context);

// The help context of a command: the command's id above the commands' base 0x10000.
constexpr std::uint32_t CommandHelpContext(int command) { return 0x10000u + static_cast<std::uint32_t>(command); }

}  // namespace gui
