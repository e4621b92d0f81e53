/*
 * Tests CFileLogger, which writes entries as lines to a log file and also sends them to its views,
 * here a collector. Opening writes a 35-byte header, then a title line and a time-zone line.
 * Opening, closing and failures also reach the views as entries with code 1052 or 1412. Each test
 * works in a fresh temporary directory and reads the file back through Body. Entries carry a fixed
 * time so whole lines can be compared, and the worst severity is reset around each test because
 * warnings and errors logged here raise it.
 */
#include "app/file_logger.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/core/cstring_stream.h"
#include "tests/engine/support/kit.h"
#include "tests/support/temp_dir.h"

namespace {

// Only the header's first 14 bytes are fixed text; Body checks them and skips the rest of the 35
// bytes.
const char kHeader35[] = "WrapAroundEnd=";
const std::string kTitle = "Wendelkast 8.00 - Log\n";
const std::string kLocal = "Time is expressed in Local Time.\n";
const std::string kUtc = "Time is expressed in Universal Coordinated Time (UTC).\n";

// The text behind the 35-byte header of the file name in dir.
std::string Body(const TempDir& dir, const std::string& name) {
    const std::string bytes = dir.ReadFile(name);
    EXPECT_EQ(bytes.substr(0, 14), kHeader35);
    // A file shorter than the header gives an empty body rather than letting substr throw, so the
    // test fails on the comparison instead.
    return bytes.size() >= 35 ? bytes.substr(35) : std::string();
}

ErrorInfo Fixed(std::uint32_t category, std::uint32_t code, std::int32_t kind, const char16_t* text) {
    ErrorInfo e;
    e.Set(category, code, static_cast<std::uint32_t>(kind), text);
    // Every entry gets the same time, so each line's time prefix is the same known text.
    e.time = SystemTime{2026, 3, 4, 5, 7, 8, 9, 12};
    return e;
}

class FileLoggerTest : public ::testing::Test {
protected:
    void SetUp() override {
        ResetWorstSeverity();
        logger.AddView(&sink);
    }
    void TearDown() override { ResetWorstSeverity(); }
    TempDir dir;
    const std::string path = "app.log";  // in dir
    kit::LogCollector sink;
    // Declared after the collector, the logger is destroyed before it.
    CFileLogger logger;
};

TEST_F(FileLoggerTest, OpenWritesTitleAndTimeZoneAndTellsOnlyTheSinks) {
    // The second argument picks UTC, so false writes the local-time line; the last argument true
    // would empty the file first.
    ASSERT_TRUE(logger.Open(dir.CPath("app.log"), false, 0, false));
    EXPECT_TRUE(logger.IsOpen());
    EXPECT_EQ(logger.GetFileName(), dir.CPath("app.log"));
    EXPECT_EQ(Body(dir, path), kTitle + kLocal);
    // Opening sends the views one started entry whose text is the file name. That entry does not
    // appear in the file's body.
    ASSERT_EQ(sink.entries.size(), 1u);
    EXPECT_EQ(sink.entries[0].code, 1052u);
    EXPECT_EQ(static_cast<std::int32_t>(sink.entries[0].extra), LOG_KIND_STARTED);
    EXPECT_EQ(CString(sink.entries[0].GetText()), dir.CPath("app.log"));
    // Opening while a file is open fails and leaves the first file in use.
    EXPECT_FALSE(logger.Open(dir.CPath("other.log"), false, 0, false));  // open already
    EXPECT_EQ(logger.GetFileName(), dir.CPath("app.log"));
}

TEST_F(FileLoggerTest, EntriesBecomeLinesWithMarkers) {
    ASSERT_TRUE(logger.Open(dir.CPath("app.log"), true, 0, false));
    logger.LogRecord(Fixed(0, 1052, LOG_KIND_INFORMATION, u"x"));
    logger.LogRecord(Fixed(0, 1052, LOG_KIND_WARNING, nullptr));
    logger.LogRecord(Fixed(2, 1, 0, u"/r/"));
    // Information and text lines begin with two blanks, warnings with "!", and category 2 entries
    // with "E". A null text drops the quoted part, and a category 2 entry shows its text followed
    // by a message.
    EXPECT_EQ(Body(dir, path), kTitle + kUtc +
                                   "  2026-03-05 07:08:09.012 [00,01052,-2]: \"x\", Log to file.\n"
                                   "! 2026-03-05 07:08:09.012 [00,01052,-3]: Log to file.\n"
                                   "E 2026-03-05 07:08:09.012 [02,00001,00]: /r/ -  - Can't find directory.\n");
    // The sinks render through the logger's FormatEntry the same way.
    EXPECT_EQ(sink.Text(sink.entries.size() - 1),
              u"2026-03-05 07:08:09.012 [02,00001,00]: /r/ -  - Can't find directory.");
    // The "E" entry raises the worst severity to 2.
    EXPECT_EQ(WorstSeverity(), 2);
}

TEST_F(FileLoggerTest, SwitchingUtcWritesTheTimeZoneLineAgain) {
    ASSERT_TRUE(logger.Open(dir.CPath("app.log"), false, 0, false));
    logger.SetUTC(false);  // unchanged: no line
    logger.SetUTC(true);
    logger.SetUTC(true);
    logger.SetUTC(false);
    EXPECT_EQ(Body(dir, path), kTitle + kLocal + kUtc + kLocal);
    // The views get every call, including the unchanged one and the repeated one, while the file
    // gets a line only when the setting changes.
    EXPECT_EQ(sink.utcCalls, (std::vector<bool>{false, true, true, false}));
}

TEST_F(FileLoggerTest, CloseTellsTheSinksAndReopeningContinues) {
    logger.Close();  // nothing open: nothing happens
    EXPECT_TRUE(sink.entries.empty());
    ASSERT_TRUE(logger.Open(dir.CPath("app.log"), true, 0, false));
    logger.LogRecord(Fixed(0, 0, LOG_KIND_TEXT, u"first run"));
    logger.Close();
    EXPECT_FALSE(logger.IsOpen());
    EXPECT_TRUE(logger.GetFileName().IsEmpty());
    // Three entries reach the views: started, the text, then finished with the file name.
    ASSERT_EQ(sink.entries.size(), 3u);  // started, the text, finished
    EXPECT_EQ(sink.entries[2].code, 1052u);
    EXPECT_EQ(static_cast<std::int32_t>(sink.entries[2].extra), LOG_KIND_FINISHED);
    EXPECT_EQ(CString(sink.entries[2].GetText()), dir.CPath("app.log"));
    const std::string firstRun = kTitle + kUtc + "  2026-03-05 07:08:09.012 [00,00000,-5]: first run.\n";
    EXPECT_EQ(Body(dir, path), firstRun);

    ASSERT_TRUE(logger.Open(dir.CPath("app.log"), true, 0, false));
    // Opening again appends a new title and time-zone line after the earlier run, without emptying
    // the file.
    EXPECT_EQ(Body(dir, path), firstRun + kTitle + kUtc);
    logger.Close();
    ASSERT_TRUE(logger.Open(dir.CPath("app.log"), true, 0, true));  // truncate
    EXPECT_EQ(Body(dir, path), kTitle + kUtc);
}

TEST_F(FileLoggerTest, OpenFailuresWarnWith1412) {
    dir.WriteFile("foreign.txt", "not a log\n");
    // Holding held.log open in a second logger is what makes the "second writer" case fail.
    CFileLogger holder;
    ASSERT_TRUE(holder.Open(dir.CPath("held.log"), false, 0, false));
    const struct {
        const char* name;
        CString pattern;
        CString reported;
    } cases[] = {
        {"foreign file", dir.CPath("foreign.txt"), dir.CPath("foreign.txt") + u" - The data is invalid."},
        {"second writer", dir.CPath("held.log"),
         dir.CPath("held.log") + u" - The file is being used by another process."},
        {"missing directory", dir.CPath("none/app.log"),
         dir.CPath("none/app.log") + u" - The system cannot find the path specified."},
        {"empty pattern", CString(), CString()},
    };
    for (const auto& c : cases) {
        ResetWorstSeverity();
        sink.Clear();
        // Each failure sends exactly one warning 1412 naming the path and the reason. The empty
        // pattern has empty text, and every failure raises the worst severity to 1.
        EXPECT_FALSE(logger.Open(c.pattern, false, 0, false)) << c.name;
        EXPECT_FALSE(logger.IsOpen()) << c.name;
        ASSERT_EQ(sink.entries.size(), 1u) << c.name;
        EXPECT_EQ(sink.entries[0].code, 1412u) << c.name;
        EXPECT_EQ(static_cast<std::int32_t>(sink.entries[0].extra), LOG_KIND_WARNING) << c.name;
        EXPECT_EQ(CString(sink.entries[0].GetText()).ToUtf8(), c.reported.ToUtf8()) << c.name;
        EXPECT_EQ(WorstSeverity(), 1) << c.name;
    }
    // The foreign file fails to open without being changed.
    EXPECT_EQ(dir.ReadFile("foreign.txt"), "not a log\n");
}

// The log file's disk fills up: the descriptor of the open log is made to write to
// /dev/full, whose every write fails with ENOSPC.
TEST_F(FileLoggerTest, AFailedWriteEndsFileLoggingWithTheReason) {
    ASSERT_TRUE(logger.Open(dir.CPath("app.log"), true, 0, false));
    logger.SetCrashReportTarget(true);
    logger.LogRecord(Fixed(0, 0, LOG_KIND_TEXT, u"kept"));
    const std::string written = Body(dir, path);
    const std::filesystem::path logPath = std::filesystem::canonical(dir.Path(path));
    int logFd = -1;
    // The logger's descriptor is found by matching each /proc/self/fd link against the log's
    // canonical path. The error_code form keeps a link that cannot be read from throwing.
    for (const auto& entry : std::filesystem::directory_iterator("/proc/self/fd")) {
        std::error_code ec;
        if (std::filesystem::read_symlink(entry.path(), ec) == logPath) logFd = std::stoi(entry.path().filename());
    }
    ASSERT_GE(logFd, 0);
    const int full = ::open("/dev/full", O_WRONLY | O_CLOEXEC);
    ASSERT_GE(full, 0);
    // dup2 puts /dev/full on the logger's own descriptor number, so the logger's next write fails
    // without the logger being touched.
    ASSERT_EQ(logFd, ::dup2(full, logFd));
    ::close(full);
    // Cleared here so the severity and entries checked below come only from the failed write.
    ResetWorstSeverity();
    sink.Clear();

    logger.LogRecord(Fixed(0, 0, LOG_KIND_TEXT, u"lost"));
    EXPECT_FALSE(logger.IsOpen());
    EXPECT_TRUE(logger.GetFileName().IsEmpty());
    ASSERT_EQ(sink.entries.size(), 2u);  // the line that failed, then why file logging ended
    EXPECT_EQ(sink.entries[1].code, 1412u);
    EXPECT_EQ(static_cast<std::int32_t>(sink.entries[1].extra), LOG_KIND_WARNING);
    EXPECT_EQ(CString(sink.entries[1].GetText()).ToUtf8(),
              dir.Path(path).string() + " - There is not enough space on the disk.");
    EXPECT_EQ(WorstSeverity(), 1);

    // Later entries reach the sinks only; the file keeps what was written before.
    logger.LogRecord(Fixed(0, 0, LOG_KIND_TEXT, u"after"));
    EXPECT_EQ(sink.entries.size(), 3u);
    // The failed line and the ones after it never reach the file, which still holds exactly what
    // was written before the failure.
    EXPECT_EQ(Body(dir, path), written);
    logger.Close();  // nothing open: nothing happens
    EXPECT_EQ(sink.entries.size(), 3u);
    logger.SetCrashReportTarget(false);
}

TEST_F(FileLoggerTest, ThePatternIsExpandedOverTheLocalDate) {
    // %Y becomes the year of the local date and %% a single %, both in the file name and in the
    // name GetFileName returns.
    ASSERT_TRUE(logger.Open(dir.CPath("log-%Y%%.txt"), false, 0, false));
    const SystemTime now = UtcToLocal(GetSystemTimeUtc());
    const std::string expected = "log-" + std::to_string(now.year) + "%.txt";
    EXPECT_EQ(logger.GetFileName(), dir.CPath(expected));
    EXPECT_EQ(Body(dir, expected), kTitle + kLocal);
}

}  // namespace
