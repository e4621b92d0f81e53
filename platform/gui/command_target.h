#pragma once
// Command routing: a menu command, toolbar button or accelerator is offered along a chain of
// command targets (the active profile window first, then the main frame, then the
// application) until one takes it; a command nobody takes shows disabled. Before a menu
// opens, and while the program idles for the toolbars, each command's state is asked the
// same way (UpdateCommand), so the first target that knows the command sets it.
//
// User-interface thread only.

namespace gui {

// What a target says of a command: enabled, checked (a check mark or a pressed button),
// and whether it knows the command at all (the chain stops at the first that does).
struct CmdUI {
    int id = 0;
    bool handled = false;
    bool enabled = false;
    bool checked = false;

    void Enable(bool on = true) {
        handled = true;
        enabled = on;
    }
    void SetCheck(bool on) {
        handled = true;
        checked = on;
    }
};

class CommandTarget {
public:
    virtual ~CommandTarget() = default;
    // True when the command was carried out.
    virtual bool OnCmdMsg(int id) = 0;
    // Fills ui when this target knows the command; the command is then enabled unless it
    // says otherwise.
    virtual void UpdateCommand(CmdUI& ui) = 0;
};

}  // namespace gui
