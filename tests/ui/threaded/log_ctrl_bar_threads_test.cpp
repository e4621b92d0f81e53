// The log window as a sink of workers: lines of several threads at once, each thread's in its
// order; the window removed while threads log; a worker that logs while the user-interface
// thread sits in a modal box goes on without waiting for it.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QMainWindow>
#include <QRegularExpression>
#include <atomic>
#include <chrono>
#include <future>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "app/file_logger.h"
#include "app/preferences.h"
#include "platform/gui/qt_convert.h"
#include "platform/gui/testing/scripted_prompt_runner.h"
#include "resources/message_type.h"
#include "ui/dialogs/message_box.h"
#include "ui/main/log_ctrl_bar.h"

namespace {

constexpr int kOwnLines = 3;  // the title, the notice and the empty line

// Processes events until done() holds or the time is up; false then.
template <typename Done>
bool PumpUntil(Done done, int milliseconds) {
    QElapsedTimer clock;
    clock.start();
    while (!done()) {
        if (clock.elapsed() > milliseconds) return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }
    return true;
}

// The "t<thread> <n>" lines: every thread's numbers must come in order 0, 1, 2, ... without a
// gap or a repeat. Empty when they do, else what is wrong.
std::string OrderProblem(const std::vector<CString>& lines, int threads, int perThread) {
    std::vector<int> next(static_cast<std::size_t>(threads), 0);
    for (const CString& line : lines) {
        static const QRegularExpression pattern(QStringLiteral(": t(\\d+) (\\d+)"));
        const QString text = gui::ToQString(line);
        const QRegularExpressionMatch match = pattern.match(text);
        if (!match.hasMatch()) continue;
        const int thread = match.captured(1).toInt();
        if (thread >= threads || match.captured(2).toInt() != next[static_cast<std::size_t>(thread)]) {
            return "out of order: " + text.toStdString();
        }
        ++next[static_cast<std::size_t>(thread)];
    }
    for (int t = 0; t < threads; ++t) {
        if (next[static_cast<std::size_t>(t)] != perThread) {
            return "thread " + std::to_string(t) + " has " + std::to_string(next[static_cast<std::size_t>(t)]);
        }
    }
    return {};
}

class LogBarThreadsTest : public testing::Test {
protected:
    LogBarThreadsTest() {
        preferences_.SetNumber(PREF_LOG_WINDOW_LIMIT, 0);  // every line stays
        bar_ = std::make_unique<CLogCtrlBar>(log_, preferences_);
        bar_->Create(u"Log", &main_, 59420, sizing_bar::WS_VISIBLE);
        main_.addDockWidget(Qt::BottomDockWidgetArea, bar_.get());
    }

    std::vector<std::thread> StartLogging(int threads, int perThread) {
        std::vector<std::thread> workers;
        for (int t = 0; t < threads; ++t) {
            workers.emplace_back([this, t, perThread] {
                for (int n = 0; n < perThread; ++n) log_.LogText(CString::Format(u"t%i %i", t, n));
            });
        }
        return workers;
    }

    int LineCount() const { return bar_->Tree().View()->topLevelItemCount(); }

    CFileLogger log_;
    CAppPreferences preferences_;
    QMainWindow main_;
    std::unique_ptr<CLogCtrlBar> bar_;
};

TEST_F(LogBarThreadsTest, FourThreadsLinesAllArriveEachThreadsInItsOrder) {
    constexpr int kThreads = 4;
    constexpr int kPerThread = 10000;
    std::vector<std::thread> workers = StartLogging(kThreads, kPerThread);
    const bool all = PumpUntil([&] { return LineCount() == kOwnLines + kThreads * kPerThread; }, 300000);
    for (std::thread& w : workers) w.join();
    ASSERT_TRUE(all) << LineCount() << " lines";
    QCoreApplication::processEvents();
    EXPECT_EQ(LineCount(), kOwnLines + kThreads * kPerThread);
    EXPECT_EQ(OrderProblem(bar_->LineTexts(), kThreads, kPerThread), "");
}

// The window goes while four threads log: its removal waits only for calls that never wait
// themselves, and nothing reaches it afterwards.
TEST_F(LogBarThreadsTest, TheWindowCanBeRemovedWhileThreadsLog) {
    std::vector<std::thread> workers = StartLogging(4, 10000);
    ASSERT_TRUE(PumpUntil([&] { return LineCount() > kOwnLines + 100; }, 60000));
    bar_.reset();
    for (std::thread& w : workers) w.join();
    QCoreApplication::processEvents();
    log_.LogText(u"after the window");
}

// The user-interface thread sits in a message box and does not return to its loop until the
// worker is done: the worker's lines wait in the queue, and appear in order once the box ends.
TEST_F(LogBarThreadsTest, AWorkerLoggingWhileTheUserInterfaceSitsInABoxIsNotBlocked) {
    constexpr int kLines = 2000;
    bool finishedInTheBox = false;
    gui::ScriptedPromptRunner prompts;
    prompts.Inspect([&](const gui::PromptRequest&, gui::PromptHost& host) {
        std::promise<void> done;
        std::future<void> finished = done.get_future();
        std::thread worker([&] {
            for (int n = 0; n < kLines; ++n) log_.LogText(CString::Format(u"t0 %i", n));
            done.set_value();
        });
        finishedInTheBox = finished.wait_for(std::chrono::seconds(30)) == std::future_status::ready;
        worker.join();
        host.EndModal(gui::IDOK);
    });
    EXPECT_EQ(ShowMessageById(nullptr, 1100, MB_OK), gui::IDOK);
    EXPECT_TRUE(finishedInTheBox);
    ASSERT_TRUE(PumpUntil([&] { return LineCount() == kOwnLines + kLines; }, 60000)) << LineCount();
    EXPECT_EQ(OrderProblem(bar_->LineTexts(), 1, kLines), "");
}

}  // namespace
