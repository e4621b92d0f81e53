/*
 * Writes each entry as one formatted UTF-8 line, flushed under the mutex, so lines from concurrent
 * threads never interleave.
 */
#include "app/stream_log_view.h"

#include "engine/log/log_format.h"

void StreamLogView::Receive(CLogger*, const ErrorInfo& entry) {
    std::lock_guard lock(mutex_);
    const std::string line = FormatLogLine(entry, utc_).ToUtf8();
    std::fwrite(line.data(), 1, line.size(), stream_);
    std::fflush(stream_);
}

void StreamLogView::SetUTC(bool utc) {
    std::lock_guard lock(mutex_);
    utc_ = utc;
}
