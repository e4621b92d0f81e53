#include "tests/wendelkast/desktop.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <map>
#include <sstream>
#include <thread>

namespace e2e {

namespace {

constexpr std::chrono::milliseconds kPoll{20};

std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        if (!line.empty()) lines.push_back(line);
    return lines;
}

// The window ids among the lines (xdotool's complaints share its output).
std::vector<std::string> Ids(const std::string& text) {
    std::vector<std::string> ids;
    for (const std::string& line : Lines(text))
        if (line.find_first_not_of("0123456789") == std::string::npos) ids.push_back(line);
    return ids;
}

}  // namespace

Desktop::Desktop(Running& run, std::string shotDir) : run_(run), shotDir_(std::move(shotDir)) {}

bool Desktop::Tool(const std::vector<std::string>& args, std::string* out) const {
    // A tool that cannot reach the server (or a focus that never comes) must not hang the test.
    // Its complaints join its output, so that a failed call says why.
    std::vector<std::string> all = {"20", "sh", "-c", "xdotool \"$@\" 2>&1", "xdotool"};
    all.insert(all.end(), args.begin(), args.end());
    std::string said;
    const bool ok = RunTool("timeout", all, run_.DisplayEnvironment(), &said);
    if (!ok && args.front() != "search")
        std::fprintf(stderr, "xdotool %s failed: %s\n", args.front().c_str(), said.c_str());
    if (out) *out = said;
    return ok;
}

bool Desktop::Ready(std::chrono::milliseconds timeout) {
    const auto until = std::chrono::steady_clock::now() + timeout;
    while (std::chrono::steady_clock::now() < until) {
        if (!run_.DisplayEnvironment().empty()) return true;
        if (run_.HasEnded()) return false;
        std::this_thread::sleep_for(kPoll);
    }
    return false;
}

std::vector<std::string> Desktop::Windows(const std::string& title) const {
    std::string out;
    Tool({"search", "--onlyvisible", "--name", title}, &out);
    std::vector<std::string> ids = Ids(out);
    std::sort(ids.begin(), ids.end(),
              [](const std::string& a, const std::string& b) { return std::stoul(a) < std::stoul(b); });
    return ids;
}

std::set<std::string> Desktop::AllWindows() const {
    std::string out;
    Tool({"search", "--onlyvisible", "--class", "."}, &out);
    const std::vector<std::string> ids = Ids(out);
    return {ids.begin(), ids.end()};
}

std::string Desktop::WaitWindow(const std::string& title, std::chrono::milliseconds timeout,
                                const std::set<std::string>& except) {
    const auto until = std::chrono::steady_clock::now() + timeout;
    while (std::chrono::steady_clock::now() < until && !run_.HasEnded()) {
        for (const std::string& id : Windows(title))
            if (!except.count(id)) return id;
        std::this_thread::sleep_for(kPoll);
    }
    return {};
}

bool Desktop::WaitGone(const std::string& title, std::chrono::milliseconds timeout) {
    const auto until = std::chrono::steady_clock::now() + timeout;
    while (std::chrono::steady_clock::now() < until) {
        if (Windows(title).empty()) return true;
        std::this_thread::sleep_for(kPoll);
    }
    return false;
}

bool Desktop::WaitClosed(const std::string& window, std::chrono::milliseconds timeout) {
    const auto until = std::chrono::steady_clock::now() + timeout;
    while (std::chrono::steady_clock::now() < until) {
        if (!AllWindows().count(window)) return true;
        std::this_thread::sleep_for(kPoll);
    }
    return false;
}

bool Desktop::Focus(const std::string& window) {
    // A window that was just mapped may not take the focus yet (the server refuses it until
    // the window is viewable): tried again for a while.
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!Tool({"windowfocus", "--sync", window})) {
        if (std::chrono::steady_clock::now() >= until) return false;
        std::this_thread::sleep_for(kPoll);
    }
    return true;
}

bool Desktop::Keys(const std::string& window, const std::vector<std::string>& keys) {
    if (!window.empty() && !Focus(window)) return false;
    std::vector<std::string> args = {"key", "--clearmodifiers"};
    args.insert(args.end(), keys.begin(), keys.end());
    if (Tool(args)) return true;
    // A key that ends the program takes the server with it (the virtual display's script ends it) while xdotool
    // still restores the modifiers: its error then only says that the key did its work.
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (std::chrono::steady_clock::now() < until) {
        if (run_.HasEnded()) return true;
        std::this_thread::sleep_for(kPoll);
    }
    return false;
}

bool Desktop::Type(const std::string& window, const std::string& text) {
    if (!Focus(window)) return false;
    return Tool({"type", "--delay", "5", text});
}

bool Desktop::OpenMenu(const std::string& window, const std::string& key) {
    const std::set<std::string> before = AllWindows();
    if (!Keys(window, {key})) return false;
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (std::chrono::steady_clock::now() < until) {
        for (const std::string& id : AllWindows())
            if (!before.count(id)) return true;
        std::this_thread::sleep_for(kPoll);
    }
    return false;
}

bool Desktop::Shoot(const std::string& window, const std::string& name) {
    std::string geometry;
    if (!Tool({"getwindowgeometry", "--shell", window}, &geometry)) return false;
    std::map<std::string, std::string> g;
    for (const std::string& line : Lines(geometry))
        if (const auto eq = line.find('='); eq != std::string::npos) g[line.substr(0, eq)] = line.substr(eq + 1);
    std::filesystem::create_directories(shotDir_);
    const std::string path = (std::filesystem::path(shotDir_) / (name + ".png")).string();
    const std::string grab = HelperPath("WK_SCREEN_GRAB", WK_SCREEN_GRAB);
    if (!RunTool(grab, {path, g["X"], g["Y"], g["WIDTH"], g["HEIGHT"]}, run_.DisplayEnvironment())) return false;
    std::printf("screenshot: %s\n", path.c_str());
    return true;
}

}  // namespace e2e
