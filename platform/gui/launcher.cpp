/*
 * Carries out the launcher's requests on the desktop and chooses which launcher the program uses.
 * DesktopLauncher checks each target itself before handing it to QDesktopServices,
 * plat::StartDetached or the session bus, so the error results come from here and not from the
 * handler. CurrentLauncher returns whatever ScopedLauncher last put into a file-level pointer, or
 * the function-static DesktopLauncher when nothing is installed. Each scope restores the pointer
 * it found, so scopes must end in the reverse order they began.
 */
#include "platform/gui/launcher.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDesktopServices>
#include <QFileInfo>
#include <QUrl>

#include "platform/core/child_process.h"
#include "platform/core/text_convert.h"
#include "platform/core/win_error.h"
#include "platform/gui/qt_convert.h"

namespace gui {

namespace {

// Null means the desktop launcher; only ScopedLauncher writes it.
Launcher* g_launcher = nullptr;

DesktopLauncher& Desktop() {
    static DesktopLauncher launcher;
    return launcher;
}

}  // namespace

CString FileUrl(const CString& path, const CString& fragment) {
    QUrl url = QUrl::fromLocalFile(ToQString(path));
    if (!fragment.IsEmpty()) url.setFragment(ToQString(fragment));
    return FromQString(url.toString(QUrl::FullyEncoded));
}

int DesktopLauncher::OpenWithDesktop(const CString& target) {
    QString text = ToQString(target);
    if (text.isEmpty()) return kLaunchNotFound;
    // A leading '/' makes the whole text a path, '#' included; anything else must parse as a URL,
    // so a relative "docs/x" has no scheme and is refused below with 2.
    QUrl url = text.startsWith(u'/') ? QUrl::fromLocalFile(text) : QUrl(text, QUrl::TolerantMode);
    if (!url.isValid() || url.scheme().isEmpty()) return kLaunchNotFound;
    // A missing local file gives 2 before the desktop is asked, for a plain path and for a file:
    // URL alike.
    if (url.isLocalFile() && !QFileInfo::exists(url.toLocalFile())) return kLaunchNotFound;
    // The desktop's opener gets the URL as one argument of its own; nothing is run by a shell.
    return QDesktopServices::openUrl(url) ? kLaunchDone : kLaunchNoHandler;
}

std::uint32_t DesktopLauncher::StartProgram(const CString& program, const std::vector<CString>& arguments) {
    std::vector<std::string> args;
    for (const CString& a : arguments) args.push_back(EncodeUtf8Lossless(a.view()));
    // Each argument is converted separately and passed as its own entry; on failure the thread's
    // last error code is returned in place of 0.
    return plat::StartDetached(EncodeUtf8Lossless(program.view()), args) ? 0 : GetLastError();
}

namespace {

constexpr char kFileManager[] = "org.freedesktop.FileManager1";

}  // namespace

// True when the file manager's name is owned on the bus now or can be started by the bus; no
// session bus gives false.
bool DesktopLauncher::CanShowProperties() {
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected() || !bus.interface()) return false;
    QDBusConnectionInterface* names = bus.interface();
    if (names->isServiceRegistered(QString::fromLatin1(kFileManager)).value()) return true;
    // A file manager that the bus starts on demand answers too.
    const QDBusMessage reply = bus.call(QDBusMessage::createMethodCall("org.freedesktop.DBus", "/org/freedesktop/DBus",
                                                                       "org.freedesktop.DBus", "ListActivatableNames"));
    return reply.type() == QDBusMessage::ReplyMessage && !reply.arguments().isEmpty() &&
           reply.arguments().front().toStringList().contains(QString::fromLatin1(kFileManager));
}

int DesktopLauncher::ShowProperties(const CString& path) {
    QString text = ToQString(path.view());
    // An empty or relative path gives 2 before any bus traffic.
    if (!text.startsWith(u'/')) return kLaunchNotFound;
    if (!CanShowProperties()) return kLaunchNoHandler;
    QDBusMessage call = QDBusMessage::createMethodCall(kFileManager, "/org/freedesktop/FileManager1", kFileManager,
                                                       "ShowItemProperties");
    // The item goes as a one-element list of file: URLs, followed by an empty second string
    // argument.
    call << QStringList{QUrl::fromLocalFile(text).toString(QUrl::FullyEncoded)} << QString();
    // Blocks the calling thread for at most 5000 ms; a timeout or an error reply gives 31.
    const QDBusMessage reply = QDBusConnection::sessionBus().call(call, QDBus::Block, 5000);
    return reply.type() == QDBusMessage::ReplyMessage ? kLaunchDone : kLaunchNoHandler;
}

Launcher& CurrentLauncher() { return g_launcher ? *g_launcher : Desktop(); }

ScopedLauncher::ScopedLauncher(Launcher& launcher) : previous_(g_launcher) { g_launcher = &launcher; }

ScopedLauncher::~ScopedLauncher() { g_launcher = previous_; }

}  // namespace gui
