#pragma once
// The termination signals (SIGINT, SIGTERM, SIGHUP; platform/core/termination_signals.h)
// delivered on the user-interface thread: once made, a notifier watches the signals' pipe
// and calls its handler with each signal's number from the event loop, whichever loop runs
// (a modal dialog's included). The signals stay caught for the rest of the process; a
// notifier that goes only stops the calls.
//
// User-interface thread only; one notifier at a time.
#include <QObject>
#include <functional>

class QSocketNotifier;

namespace gui {

class TerminationNotifier : public QObject {
    Q_OBJECT

public:
    // False from IsWatching when the signals cannot be watched (they keep their default
    // action then).
    explicit TerminationNotifier(std::function<void(int signal)> handler);
    ~TerminationNotifier() override;
    bool IsWatching() const { return notifier_ != nullptr; }

private:
    void OnReadable();

    std::function<void(int)> handler_;
    QSocketNotifier* notifier_ = nullptr;
};

}  // namespace gui
