#pragma once
// Command routing: a menu command, toolbar button or accelerator is offered along a chain of
// command targets (the active profile window first, then the main frame, then the
// application); the first target that knows the command decides: it says what the command
// shows (UpdateCommand, asked before a menu opens and, for the toolbars, while the program
// idles) and carries it out (OnCmdMsg) when it is enabled. A command no target knows shows
// disabled and does nothing.
//
// A target declares its commands as a table of rows (CommandRow): an id or a range of ids,
// what carries the command out and what it shows. CommandRows implements OnCmdMsg and
// UpdateCommand once over the table, and asks the enabling of the same row that carries the
// command out: a row with nothing to carry it out shows disabled, so no command can show
// enabled with nothing behind it.
//
// User-interface thread only.
#include <initializer_list>
#include <span>

namespace gui {

// What a command shows, as a target says it: enabled, checked (a check mark or a pressed
// button), and whether the target knows the command at all (the chain stops at the first that
// does). The one type the menus, toolbars, the chain and the targets' rows use.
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
    // Carries the command out when this target (or the one it hands its unknown commands on
    // to) knows it and it is enabled; true when it was carried out.
    virtual bool OnCmdMsg(int id) = 0;
    // Fills ui (handled set) when this target, or the one it hands on to, knows ui.id; leaves
    // it untouched otherwise.
    virtual void UpdateCommand(CmdUI& ui) = 0;
};

// What the command shows as the target sees it (handled false: unknown to it).
CmdUI QueryCommand(CommandTarget& target, int id);

// A chain of targets (null entries are skipped): the first that knows the command decides.
// QueryChain: what it shows (disabled when no target knows it). RouteChain: carries it out
// through that target when it is enabled; true when it was carried out.
CmdUI QueryChain(std::initializer_list<CommandTarget*> chain, int id);
bool RouteChain(std::initializer_list<CommandTarget*> chain, int id);

// One row of a target's command table: the ids first to last, what carries the command out
// (run; null while nothing does: the command shows disabled) and what it shows (state; null:
// enabled, unchecked). state is called with ui enabled and may disable or check it.
template <class Target>
struct CommandRow {
    using Run = void (*)(Target& target, int id);
    using State = void (*)(Target& target, CmdUI& ui);

    constexpr CommandRow(int id, Run carryOut, State show = nullptr)
        : first(id), last(id), run(carryOut), state(show) {}
    constexpr CommandRow(int firstId, int lastId, Run carryOut, State show = nullptr)
        : first(firstId), last(lastId), run(carryOut), state(show) {}

    int first;
    int last;
    Run run;
    State state;
};

// The base of a target with a command table. Target derives from CommandRows<Target> and
// gives its table (a static array) by CommandTable; commands the table does not hold go to
// NextCommandTarget (none by default).
template <class Target>
class CommandRows : public CommandTarget {
public:
    using Row = CommandRow<Target>;

    bool OnCmdMsg(int id) final {
        const Row* row = FindRow(id);
        if (!row) {
            CommandTarget* next = NextCommandTarget();
            return next && next->OnCmdMsg(id);
        }
        if (!Shows(*row, id).enabled) return false;
        row->run(Self(), id);
        return true;
    }

    void UpdateCommand(CmdUI& ui) final {
        const Row* row = FindRow(ui.id);
        if (!row) {
            if (CommandTarget* next = NextCommandTarget()) next->UpdateCommand(ui);
            return;
        }
        const CmdUI shown = Shows(*row, ui.id);
        ui.Enable(shown.enabled);
        ui.SetCheck(shown.checked);
    }

protected:
    virtual std::span<const Row> CommandTable() const = 0;
    virtual CommandTarget* NextCommandTarget() const { return nullptr; }

private:
    Target& Self() { return static_cast<Target&>(*this); }

    const Row* FindRow(int id) const {
        for (const Row& row : CommandTable())
            if (id >= row.first && id <= row.last) return &row;
        return nullptr;
    }

    // The row's state, disabled whatever it says while nothing carries the command out.
    CmdUI Shows(const Row& row, int id) {
        CmdUI ui;
        ui.id = id;
        ui.Enable(true);
        if (row.state) row.state(Self(), ui);
        ui.handled = true;
        ui.enabled = ui.enabled && row.run != nullptr;
        return ui;
    }
};

}  // namespace gui
