#include <QApplication>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "app/application.h"
#include "platform/core/text_convert.h"
#include "ui/main/app_instance.h"

namespace {

bool HasDisplay() {
    const char* x = std::getenv("DISPLAY");
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    const char* platform = std::getenv("QT_QPA_PLATFORM");
    return (x && *x) || (wayland && *wayland) || (platform && *platform);
}

}  // namespace

int main(int argc, char** argv) {
    GetApp().InstallCrashHandler();
    if (!HasDisplay()) {
        // Nothing could answer a window here (the unattended run without one comes later).
        std::fprintf(stderr, "wendelkast: no display to show the window on (DISPLAY and WAYLAND_DISPLAY are unset)\n");
        return 2;
    }
    QApplication application(argc, argv);
    std::vector<CString> args(static_cast<std::size_t>(argc > 1 ? argc - 1 : 0));
    for (int i = 1; i < argc; ++i) args[static_cast<std::size_t>(i - 1)].str() = DecodeUtf8Lossless(argv[i]);
    int rc;
    {
        CAppInstance instance;
        if (instance.InitInstance(args)) QApplication::exec();
        rc = instance.ExitInstance();
    }
    return rc;
}
