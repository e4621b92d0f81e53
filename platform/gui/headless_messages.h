#pragma once
// Qt's own complaints about windows nobody can see, kept out of a headless run's output.
//
// On the offscreen platform Qt warns that the plugin cannot raise a window or pass its size
// hints, and without XDG_RUNTIME_DIR (cron, a systemd timer, su) that it picks a folder of
// its own. None of this concerns a run without a display, and in cron's mail or a service's
// journal it hides the program's own lines. Every other message goes on to the handler that
// was installed before.
//
// Call once, on the user-interface thread, after the platform is known to be offscreen.
#include <QString>
#include <QtGlobal>

namespace gui {

// True for the messages a headless run leaves out.
bool IsHeadlessPlatformNoise(const char* category, const QString& message);

// Installs the filter in front of the current message handler.
void QuietHeadlessPlatformMessages();

}  // namespace gui
