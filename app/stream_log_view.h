#pragma once
// A log sink that writes every entry as one line to a C stream (standard error for a run
// without a display, so cron mail and an ssh session show what happened): the log file's
// line, "<marker> <entry text>" (engine/log/log_format.h), in local time or UTC as the
// application log says. A line is written whole, also when several threads log at once.
// A stream that cannot be written (closed, a pipe whose reader went) loses its lines; the
// log goes on.
//
// Threads: any (Receive is guarded by the sink's own mutex). The stream is not owned.
#include <cstdio>
#include <mutex>

#include "engine/log/logger.h"

class StreamLogView : public CLogView {
public:
    explicit StreamLogView(std::FILE* stream) : stream_(stream) {}
    void Receive(CLogger* sender, const ErrorInfo& entry) override;
    void SetUTC(bool utc) override;

private:
    std::mutex mutex_;
    std::FILE* stream_;
    bool utc_ = false;  // guarded by mutex_
};
