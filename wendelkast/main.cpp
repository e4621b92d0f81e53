#include <QApplication>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "app/application.h"
#include "app/unattended_start.h"
#include "platform/core/text_convert.h"
#include "platform/gui/headless_messages.h"
#include "ui/main/app_instance.h"

namespace {

// The environment variable as it was (null: unset).
const char* Env(const char* name) {
    const char* value = std::getenv(name);
    return value && *value ? value : nullptr;
}

}  // namespace

int main(int argc, char** argv) {
    GetApp().InstallCrashHandler();
    std::vector<CString> args(static_cast<std::size_t>(argc > 1 ? argc - 1 : 0));
    for (int i = 1; i < argc; ++i) args[static_cast<std::size_t>(i - 1)].str() = DecodeUtf8Lossless(argv[i]);
    if (AsksForHelp(args)) {
        std::fputs(UsageText().c_str(), stdout);
        return kExitNothingWorse;
    }

    // The platform is chosen before the application exists: a display that cannot be
    // reached falls back to the offscreen platform instead of ending the program.
    const bool unattended = AsksForUnattendedRun(args);
    const std::string display = Env("DISPLAY") ? Env("DISPLAY") : "";
    const std::string wayland = Env("WAYLAND_DISPLAY") ? Env("WAYLAND_DISPLAY") : "";
    const PlatformChoice choice =
        ChoosePlatform(Env("DISPLAY"), Env("WAYLAND_DISPLAY"), Env("QT_QPA_PLATFORM"), unattended);
    if (choice.refuse) {
        std::fprintf(stderr, "%s\n", choice.message.c_str());
        return kExitError;
    }
    if (!choice.platforms.empty()) setenv("QT_QPA_PLATFORM", choice.platforms.c_str(), 1);
    // A run known to be headless quiets Qt before the application is made, which already
    // speaks of the runtime folder; a display that fails later is quieted below.
    const char* platform = Env("QT_QPA_PLATFORM");
    const bool surelyOffscreen = platform && std::string(platform) == "offscreen";
    if (surelyOffscreen) gui::QuietHeadlessPlatformMessages();
    QApplication application(argc, argv);
    // The programs it starts (a viewer, a comparison tool) choose their own platform.
    if (!choice.platforms.empty()) unsetenv("QT_QPA_PLATFORM");
    const bool offscreen = QGuiApplication::platformName() == QLatin1String("offscreen");
    if (offscreen && !unattended && !choice.platforms.empty()) {
        std::fprintf(stderr, "%s\n", CannotOpenDisplayMessage(display.c_str(), wayland.c_str()).c_str());
        return kExitError;
    }
    // Nobody sees a window on the offscreen platform: the program runs headless, and Qt's
    // words about its windows stay out of the run's output.
    GetApp().SetHeadless(offscreen);
    if (offscreen && !surelyOffscreen) gui::QuietHeadlessPlatformMessages();

    int rc;
    {
        CAppInstance instance;
        instance.WatchTerminationSignals();
        if (instance.InitInstance(args)) QApplication::exec();
        rc = instance.ExitInstance();
    }
    return rc;
}
