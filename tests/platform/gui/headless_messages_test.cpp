// A headless run leaves out Qt's words about windows nobody sees and keeps every other line.
#include "platform/gui/headless_messages.h"

#include <gtest/gtest.h>

#include <QLoggingCategory>
#include <vector>

namespace {

// Points at the test's vector only while Record is installed. Record writes through it
// unconditionally, so it is set before Record is installed and cleared after the old handler is
// back.
std::vector<QString>* seen = nullptr;

void Record(QtMsgType, const QMessageLogContext&, const QString& message) { seen->push_back(message); }

// Gives messages the platform-window category name. programCategory has another name, so its "This
// plugin" text must pass.
Q_LOGGING_CATEGORY(platformWindows, "qt.qpa.window")
Q_LOGGING_CATEGORY(programCategory, "wendelkast.test")

}  // namespace

TEST(HeadlessMessagesTest, PlatformNoiseIsDroppedAndEveryOtherMessagePassesOn) {
    std::vector<QString> lines;
    seen = &lines;
    const QtMessageHandler original = qInstallMessageHandler(Record);
    // Called after Record is installed. Kept lines still reach Record, so what it installs passes
    // kept messages on to the handler that was there before.
    gui::QuietHeadlessPlatformMessages();

    qWarning("This plugin does not support propagateSizeHints()");
    qWarning("This plugin does not support raise()");
    qWarning("QStandardPaths: XDG_RUNTIME_DIR not set, defaulting to '/tmp/runtime-root'");
    qCWarning(platformWindows) << "a window nobody sees";
    qWarning("the profile could not be read");
    qCWarning(programCategory) << "This plugin of ours is fine";
    // The same "This plugin does not support" prefix at critical level is kept, so the filter goes
    // by level as well as by text.
    qCritical("This plugin does not support anything at all");

    qInstallMessageHandler(original);
    seen = nullptr;
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0], QStringLiteral("the profile could not be read"));
    EXPECT_TRUE(lines[1].contains(QStringLiteral("This plugin of ours is fine")));
    EXPECT_EQ(lines[2], QStringLiteral("This plugin does not support anything at all"));
}
