#pragma once
// The launcher: what the program hands to the desktop. "Open with the desktop" gives a link
// (a URL such as "https://..." or "mailto:...") or an absolute path to the desktop's handler
// for it, whole, as one argument: no command line is built and no shell runs. "Start a
// program" runs a program (a path, or a name looked up in PATH) with an argument list, each
// argument reaching it byte for byte (names that are not UTF-8 included), detached: nothing
// waits for it, nothing kills it, and its end leaves no zombie. "Show properties" asks the
// desktop's file manager (the freedesktop FileManager1 interface over D-Bus) to show an
// item's properties; where no file manager answers it cannot be done.
//
// A "file:" URL is a local file (it must exist) opened as the URL says, with its fragment
// (FileUrl); an absolute path is that file as it is named, '#' and all.
//
// Results, numbered as the Windows design's callers read them: above 32 success; 2 the file
// or folder does not exist (also for an empty or malformed target); 31 nothing handles the
// target; 0 the handler could not be started for lack of resources.
//
// The program's launcher is the desktop one; tests install a recording one
// (testing/recording_launcher.h) the same way as a prompt runner, so no test opens anything.
// User-interface thread only.
#include <cstdint>
#include <vector>

#include "platform/core/cstring.h"

namespace gui {

inline constexpr int kLaunchNotFound = 2;
inline constexpr int kLaunchNoHandler = 31;
inline constexpr int kLaunchNoResources = 0;
inline constexpr int kLaunchDone = 42;

constexpr bool LaunchSucceeded(int result) { return result > 32; }

class Launcher {
public:
    virtual ~Launcher() = default;
    virtual int OpenWithDesktop(const CString& target) = 0;
    // 0 when the program was started, else the Win32 code of why not (2 not found, 5 not
    // executable, ...).
    virtual std::uint32_t StartProgram(const CString& program, const std::vector<CString>& arguments) = 0;
    // Whether a file manager answers for ShowProperties.
    virtual bool CanShowProperties() = 0;
    // The item's properties shown by the file manager: a result as OpenWithDesktop's (31 when
    // no file manager answers, 2 for an empty or relative path).
    virtual int ShowProperties(const CString& path) = 0;
};

// A local file as a "file:" URL with a fragment (a page's anchor; empty: none): the path
// encoded as a URL path, so a '#', '?' or '%' in a file name stays part of the name. What
// OpenWithDesktop takes to open a page at an anchor.
CString FileUrl(const CString& path, const CString& fragment = CString());

// Over QDesktopServices (a path or a file: URL must exist; any other target must be a valid
// URL with a scheme), plat::StartDetached and the session bus.
class DesktopLauncher final : public Launcher {
public:
    int OpenWithDesktop(const CString& target) override;
    std::uint32_t StartProgram(const CString& program, const std::vector<CString>& arguments) override;
    bool CanShowProperties() override;
    int ShowProperties(const CString& path) override;
};

// The installed launcher; the desktop one until another is installed.
Launcher& CurrentLauncher();

// Installs a launcher for the scope's life and puts the previous one back afterwards. The
// launcher is not owned and must outlive the scope.
class ScopedLauncher {
public:
    explicit ScopedLauncher(Launcher& launcher);
    ~ScopedLauncher();
    ScopedLauncher(const ScopedLauncher&) = delete;
    ScopedLauncher& operator=(const ScopedLauncher&) = delete;

private:
    Launcher* previous_;
};

}  // namespace gui
