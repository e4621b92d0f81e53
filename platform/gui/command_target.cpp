#include "platform/gui/command_target.h"

namespace gui {

CmdUI QueryCommand(CommandTarget& target, int id) {
    CmdUI ui;
    ui.id = id;
    target.UpdateCommand(ui);
    return ui;
}

CmdUI QueryChain(std::initializer_list<CommandTarget*> chain, int id) {
    for (CommandTarget* target : chain) {
        if (!target) continue;
        const CmdUI ui = QueryCommand(*target, id);
        if (ui.handled) return ui;
    }
    CmdUI unknown;
    unknown.id = id;
    return unknown;
}

bool RouteChain(std::initializer_list<CommandTarget*> chain, int id) {
    // The target that decides what the command shows is the one that carries it out, so a
    // command that shows disabled is never carried out by a target further on.
    for (CommandTarget* target : chain) {
        if (!target) continue;
        const CmdUI ui = QueryCommand(*target, id);
        if (ui.handled) return ui.enabled && target->OnCmdMsg(id);
    }
    return false;
}

}  // namespace gui
