/*
 * Tests the desktop launcher's refusals and the strings it builds. Targets that name nothing come
 * back not found before anything reaches the desktop. File URLs percent-encode the path and keep
 * the anchor as a separate fragment. A recording launcher stands in only within its scope. Started
 * programs get each argument unchanged, a failed start gives the system's error number, and
 * showing properties needs an absolute path.
 */
#include "platform/gui/launcher.h"

#include <gtest/gtest.h>

#include <QUrl>
#include <chrono>
#include <filesystem>
#include <thread>

#include "platform/core/text_convert.h"
#include "platform/gui/testing/recording_launcher.h"
#include "tests/support/temp_dir.h"

namespace gui {
namespace {

// Only targets the desktop launcher refuses before it would hand anything to the desktop.
TEST(DesktopLauncher, TargetsThatNameNothingAreNotFound) {
    DesktopLauncher desktop;
    const char16_t* targets[] = {u"", u"no scheme at all", u"/no/such/folder/wk-launcher-test",
                                 u"file:///no/such/folder/wk-launcher-test", u"://missing-scheme"};
    // The target is streamed as UTF-8 into the failure message, naming the case that failed.
    for (const char16_t* target : targets)
        EXPECT_EQ(desktop.OpenWithDesktop(target), kLaunchNotFound) << CString(target).ToUtf8();
}

// A page opened at an anchor: the anchor is the URL's fragment, and the file's own name keeps
// every character ('#' included) as part of its path.
TEST(DesktopLauncher, AFileUrlCarriesItsAnchorApartFromTheFilesName) {
    const struct {
        const char16_t* path;
        const char16_t* fragment;
        const char16_t* url;
    } cases[] = {
        {u"/usr/share/wendelkast/help/preferences.html", u"language",
         u"file:///usr/share/wendelkast/help/preferences.html#language"},
        {u"/opt/help/Kem.html", u"", u"file:///opt/help/Kem.html"},
        {u"/home/ann/C# notes/100%/Kem.html", u"log window",
         u"file:///home/ann/C%23%20notes/100%25/Kem.html#log%20window"},
    };
    // In the third case '#', ' ' and '%' in the path become %23, %20 and %25, so the '#' is not
    // read as the start of a fragment. The parse back through QUrl checks that path and fragment
    // both come out unchanged. An empty fragment adds no '#'.
    for (const auto& c : cases) {
        const CString url = FileUrl(c.path, c.fragment);
        EXPECT_EQ(url, c.url);
        const QUrl parsed(QString::fromUtf16(url.c_str()));
        EXPECT_EQ(parsed.toLocalFile(), QString::fromUtf16(c.path));
        EXPECT_EQ(parsed.fragment(), QString::fromUtf16(c.fragment));
    }
    // The desktop launcher looks for the file itself, without its anchor.
    DesktopLauncher desktop;
    EXPECT_EQ(desktop.OpenWithDesktop(FileUrl(u"/no/such/folder/Kem.html", u"language")), kLaunchNotFound);
}

TEST(DesktopLauncher, ARecordingLauncherStandsInForItsScopeOnly) {
    // Kept so that, once the recorder's scope ends, the launcher that was current before can be
    // compared.
    Launcher* before = &CurrentLauncher();
    {
        RecordingLauncher recorder;
        recorder.Result(kLaunchNoHandler);
        EXPECT_EQ(&CurrentLauncher(), &recorder);
        EXPECT_EQ(CurrentLauncher().OpenWithDesktop(u"mailto:a b"), kLaunchNoHandler);
        // The open after the one answered kLaunchNoHandler reports success, so the set result does
        // not carry over to it.
        EXPECT_TRUE(LaunchSucceeded(CurrentLauncher().OpenWithDesktop(u"https://x")));
        // The recorder keeps every target in the order it was opened, including ones that failed.
        EXPECT_EQ(recorder.Opened(), (std::vector<CString>{u"mailto:a b", u"https://x"}));
    }
    EXPECT_EQ(&CurrentLauncher(), before);
}

}  // namespace
}  // namespace gui

namespace gui {
namespace {

bool WaitForFile(const std::filesystem::path& path) {
    // Up to 2000 polls of 5 ms, about ten seconds. `touch` runs as a separate process, so the file
    // may appear only after StartProgram has returned.
    for (int i = 0; i < 2000; ++i) {
        if (std::filesystem::exists(path)) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return false;
}

TEST(DesktopLauncher, AStartedProgramGetsEveryArgumentByteForByte) {
    TempDir dir;
    // A name with blanks, quotes, shell characters and a byte that is not UTF-8.
    const std::string awkward = "a b \"q\" $HOME;*\xff";
    // The trailing byte 0xff is not valid UTF-8. DecodeUtf8Lossless keeps it, so the program gets
    // the same raw bytes that the check below looks for on disk.
    const CString path = CString::FromUtf8(dir.Path().string() + "/") + CString(DecodeUtf8Lossless(awkward));
    DesktopLauncher desktop;
    EXPECT_EQ(desktop.StartProgram(u"touch", {path}), 0u);  // found on PATH
    EXPECT_TRUE(WaitForFile(dir.Path() / awkward));
    // Exactly one entry means the name reached `touch` as a single argument: not split at blanks
    // and not expanded by a shell.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.Path()), std::filesystem::directory_iterator()), 1);
}

TEST(DesktopLauncher, AProgramThatCannotStartGivesTheSystemsReason) {
    TempDir dir;
    dir.WriteFile("plain.txt", "not a program");
    DesktopLauncher desktop;
    // A program missing from PATH, a missing path and an empty name all give the same number. A
    // file that exists but is not a program gives a different one.
    EXPECT_EQ(desktop.StartProgram(u"wk-no-such-program-anywhere", {}), 2u);
    EXPECT_EQ(desktop.StartProgram(dir.CPath("missing"), {}), 2u);
    EXPECT_EQ(desktop.StartProgram(dir.CPath("plain.txt"), {}), 5u);
    EXPECT_EQ(desktop.StartProgram(CString(), {}), 2u);
}

TEST(DesktopLauncher, PropertiesNeedAnAbsolutePathAndAFileManagerThatAnswers) {
    DesktopLauncher desktop;
    EXPECT_EQ(desktop.ShowProperties(u"relative/x"), kLaunchNotFound);
    // When a file manager can answer, the call with an absolute path is skipped, so the test never
    // asks one to show anything.
    if (!desktop.CanShowProperties()) {
        EXPECT_EQ(desktop.ShowProperties(u"/tmp"), kLaunchNoHandler);
    }
}

}  // namespace
}  // namespace gui
