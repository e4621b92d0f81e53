#pragma once
// The real program's windows on its virtual X server, as a user meets them: windows found by
// their titles, keys and text sent to the window that has the focus (xdotool, the way a
// keyboard does it: no window manager runs, so the window is focused first), pictures of a
// window taken with screen-grab. Every wait polls for its condition and gives up at its
// time-out; nothing waits a fixed time.
#include <chrono>
#include <set>
#include <string>
#include <vector>

#include "tests/wendelkast/program.h"

namespace e2e {

class Desktop {
public:
    // Shots go to shotDir (created on the first one).
    Desktop(Running& run, std::string shotDir);

    // Waits until the program's server answers (false when it ended before).
    bool Ready(std::chrono::milliseconds timeout = std::chrono::milliseconds(30000));
    // The visible windows whose title matches the regular expression (xdotool's), lowest id
    // first.
    std::vector<std::string> Windows(const std::string& title) const;
    // All visible windows of the server, menus included.
    std::set<std::string> AllWindows() const;
    // The first visible window whose title matches and that is not in `except`, waiting for
    // it; empty at the time-out or when the program ended.
    std::string WaitWindow(const std::string& title,
                           std::chrono::milliseconds timeout = std::chrono::milliseconds(30000),
                           const std::set<std::string>& except = {});
    // Waits until no visible window's title matches.
    bool WaitGone(const std::string& title, std::chrono::milliseconds timeout = std::chrono::milliseconds(60000));
    // Waits until the window is no longer visible.
    bool WaitClosed(const std::string& window, std::chrono::milliseconds timeout = std::chrono::milliseconds(30000));
    // Gives the window the keyboard focus (false when it never takes it).
    bool Focus(const std::string& window);
    // Focuses the window and presses the keys one after another ("ctrl+s", "Return", ...); an
    // empty window: the keys go where the focus is (an open menu).
    bool Keys(const std::string& window, const std::vector<std::string>& keys);
    // Focuses the window and types the text.
    bool Type(const std::string& window, const std::string& text);
    // Presses a key that opens a menu or a submenu (alt+f, Right, a letter of a submenu) and
    // waits for the new menu to show (window as for Keys).
    bool OpenMenu(const std::string& window, const std::string& key);
    // The window's picture as <shotDir>/<name>.png (what shows in its area: a menu open over
    // it included).
    bool Shoot(const std::string& window, const std::string& name);

private:
    bool Tool(const std::vector<std::string>& args, std::string* out = nullptr) const;

    Running& run_;
    std::string shotDir_;
};

}  // namespace e2e
