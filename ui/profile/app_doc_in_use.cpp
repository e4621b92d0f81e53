// The profile document's lock on its file: one running program at a time uses a profile.
#include "platform/core/in_use_lock.h"
#include "ui/profile/app_doc.h"

bool CAppDoc::HoldInUseLock(const CString& path, ErrorInfo& error, bool forSave) {
    if (inUse_ && inUse_->IsFor(path)) return true;
    auto lock = plat::InUseLock::Acquire(path);
    if (!lock) {
        error.Set(ERROR_CATEGORY_PROGRAM, ERRCODE_PROFILE_IN_USE, 0, path);
        return false;
    }
    if (forSave)
        savedUnder_ = std::move(lock);
    else
        inUse_ = std::move(lock);
    return true;
}

void CAppDoc::KeepInUseLockFor(const CString& path) {
    if (savedUnder_ && savedUnder_->IsFor(path)) {
        inUse_ = std::move(savedUnder_);
    } else if (!inUse_ || !inUse_->IsFor(path)) {
        // Named without a save of ours before (a file opened by another way): its lock where
        // it can be had; a file another program holds stays its own.
        inUse_ = plat::InUseLock::Acquire(path);
    }
    savedUnder_.reset();
}
