/*
 * Adds a wrap-around log file to the CLogger sinks. fileMutex_ guards the file and its name, its
 * pattern, the time-zone flag and the opening flag. Every entry passes through Dispatch, which
 * also writes it to the file while one is open. A failed write closes the file, and failures are
 * reported only after the lock is released, since reporting logs a warning. Each successful write
 * and each close publish the crash-report target again.
 */
#include "app/file_logger.h"

#include "engine/log/log_format.h"
#include "platform/core/crash_handler.h"
#include "platform/core/time_pattern.h"
#include "platform/core/win_error.h"
#include "resources/captions.h"
#include "resources/string_ids.h"
#include "resources/string_table.h"

CFileLogger::~CFileLogger() {
    std::lock_guard lock(fileMutex_);
    if (log_) log_->Close();
    log_.reset();
}

bool CFileLogger::Open(const CString& pattern, bool utc, std::uint32_t limit, bool truncate) {
    CString name;
    // The file object is made before the lock is taken, so the locked part only expands the name
    // and opens the file.
    auto log = std::make_unique<WrapAroundLog>();
    bool opened;
    std::uint32_t code = 0;
    {
        std::lock_guard lock(fileMutex_);
        // opening_ covers the unlocked stretch below, before log_ is set, so a second Open in that
        // time fails instead of opening a second file.
        if (log_ || opening_) return false;
        opening_ = true;
        name = ExpandLocalTimePattern(pattern, GetSystemTimeAsFileTime());
        utc_ = utc;
        // A pattern that expands to an empty name fails with code 0, and the warning then carries
        // no error text.
        opened = !name.IsEmpty() && log->Open(name, limit, truncate);
        // The error code is read right after the failed open, before any other call can change it.
        if (!opened && !name.IsEmpty()) code = GetLastError();
    }
    if (!opened) {
        {
            std::lock_guard lock(fileMutex_);
            opening_ = false;
        }
        ReportFailure(Failure{name, code});
        return false;
    }
    // The file is attached only after this entry, so it reaches the sinks but not the
    // file, and no other thread's line is kept out of the file meanwhile.
    LogStart(IDS_LOG_TO_FILE, name);
    {
        std::lock_guard lock(fileMutex_);
        log_ = std::move(log);
        opening_ = false;
        pattern_ = pattern;
        fileName_ = name;
    }
    WriteTitleLine();
    WriteTimeZoneLine();
    return true;
}

void CFileLogger::Close() {
    CString name;
    {
        std::lock_guard lock(fileMutex_);
        if (!log_) return;
        log_->Close();
        log_.reset();
        PublishCrashTargetLocked();
        name = fileName_;
        pattern_.Empty();
        fileName_.Empty();
    }
    // This is logged after log_ is reset, so the closing entry reaches the other sinks but not the
    // file it names.
    Log(IDS_LOG_TO_FILE, LOG_KIND_FINISHED, name);
}

void CFileLogger::Flush() {
    std::lock_guard lock(fileMutex_);
    if (log_) log_->Flush();
}

bool CFileLogger::IsOpen() const {
    std::lock_guard lock(fileMutex_);
    return log_ != nullptr;
}

CString CFileLogger::GetFileName() const {
    std::lock_guard lock(fileMutex_);
    return fileName_;
}

CString CFileLogger::FormatEntry(const ErrorInfo& entry, bool utc) const { return FormatLogEntry(entry, utc); }

void CFileLogger::SetUTC(bool utc) {
    CLogger::SetUTC(utc);
    {
        std::lock_guard lock(fileMutex_);
        // The base logger takes the new flag either way; the file gets a new time-zone line only
        // on a real change.
        if (utc == utc_) return;
        utc_ = utc;
    }
    WriteTimeZoneLine();
}

CString CFileLogger::GetPattern() const {
    std::lock_guard lock(fileMutex_);
    return pattern_;
}

void CFileLogger::SetLimit(std::uint32_t limit) {
    std::lock_guard lock(fileMutex_);
    if (log_) log_->SetLimit(limit);
}

void CFileLogger::SetCrashReportTarget(bool on) {
    std::lock_guard lock(fileMutex_);
    crashTarget_ = on;
    if (!on) {
        plat::SetCrashReportLog(-1, 0, nullptr);
        return;
    }
    PublishCrashTargetLocked();
}

void CFileLogger::PublishCrashTargetLocked() {
    if (!crashTarget_) return;
    if (log_)
        plat::SetCrashReportLog(log_->Descriptor(), log_->GetWritePosition(), "WrapAroundEnd=");
    else
        plat::SetCrashReportLog(-1, 0, nullptr);
}

std::optional<CFileLogger::Failure> CFileLogger::WriteLocked(const CString& text) {
    if (!log_ || text.IsEmpty()) return std::nullopt;
    if (log_->Write(text.view())) {
        // Each write moves the file position, so the crash target is published again with the new
        // write position.
        PublishCrashTargetLocked();
        return std::nullopt;
    }
    // Going on would drop lines without a word while the file looks alive: the file is
    // closed (what made it to the disk stays) and the caller tells why.
    Failure failure{fileName_, GetLastError()};
    log_->Close();
    log_.reset();
    PublishCrashTargetLocked();
    pattern_.Empty();
    fileName_.Empty();
    return failure;
}

void CFileLogger::ReportFailure(const Failure& failure) {
    CString text = failure.name;
    if (failure.code != 0) text += u" - " + Win32ErrorText(failure.code);
    LogWarning(IDS_LOG_FILE_OPEN_FAILURE, text);
}

void CFileLogger::WriteTitleLine() {
    std::optional<Failure> failure;
    {
        std::lock_guard lock(fileMutex_);
        failure = WriteLocked(CaptionFromId(IDS_LOG) + u"\n");
    }
    if (failure) ReportFailure(*failure);
}

void CFileLogger::WriteTimeZoneLine() {
    std::optional<Failure> failure;
    {
        std::lock_guard lock(fileMutex_);
        failure = WriteLocked(LoadString(utc_ ? IDS_TIME_IN_UTC : IDS_TIME_IN_LOCAL) + u"\n");
    }
    if (failure) ReportFailure(*failure);
}

void CFileLogger::Dispatch(const ErrorInfo& entry) {
    // The other sinks get the entry first, whether or not the file write fails afterwards.
    CLogger::Dispatch(entry);
    std::optional<Failure> failure;
    {
        std::lock_guard lock(fileMutex_);
        if (log_) failure = WriteLocked(FormatLogLine(entry, utc_));
    }
    if (failure) ReportFailure(*failure);
}
