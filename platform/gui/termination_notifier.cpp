#include "platform/gui/termination_notifier.h"

#include <QSocketNotifier>

#include "platform/core/termination_signals.h"

namespace gui {

TerminationNotifier::TerminationNotifier(std::function<void(int signal)> handler) : handler_(std::move(handler)) {
    const int fd = plat::WatchTerminationSignals();
    if (fd < 0) return;
    notifier_ = new QSocketNotifier(fd, QSocketNotifier::Read, this);
    connect(notifier_, &QSocketNotifier::activated, this, &TerminationNotifier::OnReadable);
    // Signals that came before the notifier was made are waiting in the pipe: the notifier
    // sees them at the event loop's next round.
}

TerminationNotifier::~TerminationNotifier() = default;

void TerminationNotifier::OnReadable() {
    while (const int signal = plat::TakeTerminationSignal())
        if (handler_) handler_(signal);
}

}  // namespace gui
