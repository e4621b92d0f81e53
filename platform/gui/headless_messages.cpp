#include "platform/gui/headless_messages.h"

#include <cstring>

namespace gui {

namespace {

QtMessageHandler previousHandler = nullptr;

void FilterMessage(QtMsgType type, const QMessageLogContext& context, const QString& message) {
    // Only warnings and less: a critical or fatal message of Qt's is kept whatever it says.
    if ((type == QtDebugMsg || type == QtInfoMsg || type == QtWarningMsg) &&
        IsHeadlessPlatformNoise(context.category, message))
        return;
    if (previousHandler) previousHandler(type, context, message);
}

}  // namespace

bool IsHeadlessPlatformNoise(const char* category, const QString& message) {
    // The platform plugin's own categories ("qt.qpa.*") speak of windows and screens only.
    if (category && std::strncmp(category, "qt.qpa", 6) == 0) return true;
    // The offscreen plugin's answers to raise(), requestActivate() and size hints, and the
    // runtime folder chosen when XDG_RUNTIME_DIR is unset, come in the default category.
    return message.startsWith(QLatin1String("This plugin does not support")) ||
           message.startsWith(QLatin1String("QStandardPaths: XDG_RUNTIME_DIR not set")) ||
           message.startsWith(QLatin1String("QStandardPaths: runtime directory"));
}

void QuietHeadlessPlatformMessages() { previousHandler = qInstallMessageHandler(FilterMessage); }

}  // namespace gui
