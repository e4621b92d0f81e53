// Opening a profile as the program does when it is started with one: the application object,
// the main window (offscreen unless a display is given), the profile loaded and scanned
// behind its progress dialog, the plan shown, the column widths the profile left to measure
// measured. Prints, in seconds after the profile's load (the scan's start, when the log says
// so), when the plan grid was first painted with the plan and when both name columns had
// their final widths, and the longest time the window's event loop did not answer from the
// paint until then (a 5 ms timer's longest gap, less its 5 ms):
//   profile_open_bench PROFILE [--settle SECONDS]
//   load_s=... painted_s=... widths_s=... stall_ms=... left_width=... right_width=...
// One opening a run: bench/profile_open_compare.sh runs it several times beside the targets.
#include <QApplication>
#include <QEvent>
#include <QTimer>
#include <QWidget>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "app/application.h"
#include "engine/log/logger.h"
#include "platform/core/text_convert.h"
#include "ui/main/app_instance.h"
#include "ui/profile/profile_grid.h"

namespace {

using Clock = std::chrono::steady_clock;

// Whether a name column is still being measured in idle time; a grid that measures every row
// at once (an older build, which this source also measures) never is.
template <typename Grid>
bool StillMeasuring(Grid& grid) {
    if constexpr (requires { grid.IsMeasuringInIdleTime(0); })
        return grid.IsMeasuringInIdleTime(PGC_LEFT_PATH) || grid.IsMeasuringInIdleTime(PGC_RIGHT_PATH);
    return false;
}

double Seconds(Clock::time_point from, Clock::time_point to) {
    return std::chrono::duration<double>(to - from).count();
}

constexpr std::uint32_t kScanDirectories = 1000;  // "Scanning ..." logged as the scan starts

class Probe : public QObject, public CLogView {
public:
    explicit Probe(double settle) : settle_(settle) {
        qApp->installEventFilter(this);
        timer_.setTimerType(Qt::PreciseTimer);
        timer_.setInterval(5);
        connect(&timer_, &QTimer::timeout, this, [this] { Tick(); });
        timer_.start();
    }

    void Receive(CLogger*, const ErrorInfo& entry) override {
        // From the scan's worker or the user-interface thread; the first one counts.
        if (entry.code == kScanDirectories && !loadedSet_.exchange(true))
            loaded_.store(Clock::now().time_since_epoch());
    }
    void SetUTC(bool) override {}

protected:
    bool eventFilter(QObject* object, QEvent* event) override {
        if (event->type() == QEvent::Paint && !painted_) {
            auto* widget = qobject_cast<QWidget*>(object);
            auto* grid = widget ? dynamic_cast<CProfileGrid*>(widget->parentWidget()) : nullptr;
            if (grid && grid->GetRowCount() > 1) {
                grid_ = grid;
                painted_ = true;
                paintedAt_ = Clock::now();
                last_ = paintedAt_;
                widthsAt_ = paintedAt_;
            }
        }
        return false;
    }

private:
    void Tick() {
        const Clock::time_point now = Clock::now();
        if (!painted_) return;
        longestGap_ = std::max(longestGap_, Seconds(last_, now));
        last_ = now;
        const int left = grid_->GetColumnWidth(PGC_LEFT_PATH), right = grid_->GetColumnWidth(PGC_RIGHT_PATH);
        const bool measuring = StillMeasuring(*grid_);
        if (left != left_ || right != right_ || measuring) {
            left_ = left;
            right_ = right;
            widthsAt_ = now;
        }
        if (Seconds(widthsAt_, now) < settle_) return;
        const Clock::time_point loaded{loaded_.load()};
        std::printf("load_s=%.3f painted_s=%.3f widths_s=%.3f stall_ms=%.1f left_width=%d right_width=%d\n",
                    Seconds(start_, loaded), Seconds(loaded, paintedAt_), Seconds(loaded, widthsAt_),
                    std::max(0.0, longestGap_ * 1000 - 5), left_, right_);
        std::fflush(stdout);
        std::_Exit(0);  // no end of the program's run is measured, and nothing is saved
    }

    const double settle_;
    const Clock::time_point start_ = Clock::now();
    QTimer timer_;
    std::atomic<bool> loadedSet_{false};
    std::atomic<Clock::duration> loaded_{};
    bool painted_ = false;
    CProfileGrid* grid_ = nullptr;
    Clock::time_point paintedAt_, last_, widthsAt_;
    double longestGap_ = 0;
    int left_ = -1, right_ = -1;
};

}  // namespace

int main(int argc, char** argv) {
    // The program's own start (wendelkast/main.cpp) up to its event loop.
    if (argc < 2) {
        std::fprintf(stderr, "usage: profile_open_bench PROFILE [--settle SECONDS]\n");
        return 64;
    }
    double settle = 2.0;
    for (int i = 2; i + 1 < argc; ++i)
        if (std::string(argv[i]) == "--settle") settle = std::atof(argv[i + 1]);
    if (!std::getenv("DISPLAY") && !std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
    QApplication application(argc, argv);
    Probe probe(settle);
    GetApp().Logger().AddView(&probe);
    CAppInstance instance;
    if (!instance.InitInstance({CString(DecodeUtf8Lossless(argv[1]))})) {
        GetApp().Logger().RemoveView(&probe);
        return 1;
    }
    QApplication::exec();
    return 0;
}
