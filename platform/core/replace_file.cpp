#include "platform/core/replace_file.h"

#include "platform/core/win_error.h"

namespace plat {

namespace {

// The target to replace: a link's file, and the permission bits to keep (none for a new
// file). Only a missing target is a new file; any other failure to look stops the write, so a
// passing error never costs the old file's mode or turns a link into a file.
bool LookUpTarget(FileSystem& fs, CString& target, bool& keepMode, std::uint32_t& mode) {
    auto missing = [] {
        const std::uint32_t code = GetLastError();
        return code == win32::ERROR_FILE_NOT_FOUND || code == win32::ERROR_PATH_NOT_FOUND;
    };
    FindData fd;
    if (!fs.GetFindData(target, fd)) return missing();
    if (fd.kind == EntryKind::Symlink) {
        CString resolved;
        if (!fs.ResolvePath(target, resolved)) return false;
        target = resolved;
        if (!fs.GetFindData(target, fd)) return missing();
    }
    if (fd.kind == EntryKind::Directory) {
        SetLastError(win32::ERROR_ACCESS_DENIED);
        return false;
    }
    keepMode = fd.kind == EntryKind::File;
    mode = fd.mode & 07777;
    return true;
}

}  // namespace

bool WriteFileReplacing(FileSystem& fs, const CString& path, const void* data, std::size_t size) {
    CString target = path;
    bool keepMode = false;
    std::uint32_t mode = 0;
    if (!LookUpTarget(fs, target, keepMode, mode)) return false;

    // Named after the target, so that a crawl over the folder never takes it for a copy's
    // leftover, and made with the umask's bits (CreateTemporaryBeside's are the copies' 0600).
    const CString temp = ParentPath(target) + (ParentPath(target) == u"/" ? u"" : u"/") + u"." + LastComponent(target) +
                         RandomTemporaryName();
    std::unique_ptr<File> file = fs.CreateFile(temp, CreateMode::CreateNew, 0666);
    if (!file) return false;
    auto fail = [&] {
        const std::uint32_t code = GetLastError();
        file.reset();
        fs.DeleteFile(temp);
        SetLastError(code ? code : win32::ERROR_INVALID_FUNCTION);
        return false;
    };
    if ((size > 0 && !file->Write(data, size)) || (keepMode && !file->SetMode(mode)) || !file->Flush() ||
        !file->Close()) {
        return fail();
    }
    file.reset();
    if (!fs.MoveFile(temp, target, true)) {
        const std::uint32_t code = GetLastError();
        fs.DeleteFile(temp);
        SetLastError(code);
        return false;
    }
    return fs.SyncDirectory(ParentPath(target));
}

}  // namespace plat
