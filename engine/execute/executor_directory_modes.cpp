#include <algorithm>
#include <vector>

#include "engine/execute/sync_executor.h"
#include "engine/execute/sync_executor_internal.h"

// Directories are made with owner write permission, so that a read-only source tree can
// be copied into them, and a parent without owner write is given it for an operation it
// refuses; every such directory gets its final bits at the end of the run, the deepest
// first, once nothing more is put into it.

using executor::IsDirectoryEntry;
using executor::kOwnerWrite;
using executor::kPermissionBits;

namespace {

std::size_t CountSeparators(const CString& path) {
    return static_cast<std::size_t>(std::count(path.view().begin(), path.view().end(), u'/'));
}

}  // namespace

void SyncExecutor::NoteDirectoryMode(const CString& path, std::uint32_t mode, bool overrideExisting) {
    const std::lock_guard lock(notes_->mutex);
    auto& modes = notes_->modes;
    auto it = modes.find(path);
    if (it == modes.end()) {
        modes.emplace(path, std::make_pair(static_cast<std::uint32_t>(CountSeparators(path)), mode & kPermissionBits));
    } else if (overrideExisting) {
        it->second.second = mode & kPermissionBits;
    }
}

void SyncExecutor::ForgetDirectoryMode(const CString& path) {
    const std::lock_guard lock(notes_->mutex);
    notes_->modes.erase(path);
}

bool SyncExecutor::MakeParentWritable(const CString& path) {
    if (GetLastError() != win32::ERROR_ACCESS_DENIED) return false;
    const CString parent = plat::ParentPath(path);
    // One lane at a time: the copies of one directory meet the same refusal together, and
    // only the first may take the directory's mode for the one Finish gives back.
    const std::lock_guard lock(notes_->mutex);
    plat::FindData fd;
    if (parent.IsEmpty() || !fs_->GetFindData(parent, fd) || !IsDirectoryEntry(fd)) {
        SetLastError(win32::ERROR_ACCESS_DENIED);
        return false;
    }
    if (fd.mode & kOwnerWrite) {
        // Made writable by another copy of this run since this one was refused: try again.
        if (notes_->modes.count(parent)) return true;
        SetLastError(win32::ERROR_ACCESS_DENIED);
        return false;
    }
    if (!fs_->SetPermissions(parent, (fd.mode | kOwnerWrite) & kPermissionBits)) {
        SetLastError(win32::ERROR_ACCESS_DENIED);
        return false;
    }
    ++counts_.modeSets;
    notes_->modes.emplace(
        parent, std::make_pair(static_cast<std::uint32_t>(CountSeparators(parent)), fd.mode & kPermissionBits));
    return true;
}

bool SyncExecutor::SetFinalDirectoryModes(CLogger* logger) {
    const std::lock_guard lock(notes_->mutex);
    auto& modes = notes_->modes;
    bool ok = true;
    std::vector<std::pair<std::uint32_t, const CString*>> order;
    order.reserve(modes.size());
    for (const auto& [path, depthMode] : modes) order.emplace_back(depthMode.first, &path);
    std::stable_sort(order.begin(), order.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
    for (const auto& [depth, path] : order) {
        if (!fs_->SetPermissions(*path, modes.at(*path).second)) {
            ok = LogFailure(logger, *path);
            continue;
        }
        ++counts_.modeSets;
    }
    modes.clear();
    return ok;
}
