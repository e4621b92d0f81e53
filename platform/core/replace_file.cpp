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

ReplacingFileWriter::ReplacingFileWriter(FileSystem& fs) : fs_(fs) {}

ReplacingFileWriter::~ReplacingFileWriter() { Discard(); }

bool ReplacingFileWriter::Open(const CString& path) {
    Discard();
    error_ = 0;
    target_ = path;
    keepMode_ = false;
    mode_ = 0;
    if (!LookUpTarget(fs_, target_, keepMode_, mode_)) {
        error_ = GetLastError() ? GetLastError() : win32::ERROR_INVALID_FUNCTION;
        return false;
    }
    // Named after the target, so that a crawl over the folder never takes it for a copy's
    // leftover, and made with the umask's bits (CreateTemporaryBeside's are the copies' 0600).
    const CString parent = ParentPath(target_);
    temp_ = parent + (parent == u"/" ? u"" : u"/") + u"." + LastComponent(target_) + RandomTemporaryName();
    file_ = fs_.CreateFile(temp_, CreateMode::CreateNew, 0666);
    if (!file_) {
        error_ = GetLastError() ? GetLastError() : win32::ERROR_INVALID_FUNCTION;
        temp_ = CString();
        return false;
    }
    buffer_.clear();
    buffer_.reserve(kBufferSize);
    return true;
}

bool ReplacingFileWriter::Fail() {
    if (error_ == 0) error_ = GetLastError() ? GetLastError() : win32::ERROR_INVALID_FUNCTION;
    return false;
}

bool ReplacingFileWriter::FlushBuffer() {
    if (buffer_.empty()) return true;
    const bool written = file_->Write(buffer_.data(), buffer_.size());
    buffer_.clear();
    return written || Fail();
}

bool ReplacingFileWriter::Write(const void* data, std::size_t size) {
    if (!IsGood()) {
        if (error_ == 0) error_ = win32::ERROR_INVALID_HANDLE;  // never opened
        return false;
    }
    const char* bytes = static_cast<const char*>(data);
    if (buffer_.size() + size > kBufferSize) {
        if (!FlushBuffer()) return false;
        // A piece as large as the buffer goes to the file as it is.
        if (size >= kBufferSize) return file_->Write(bytes, size) || Fail();
    }
    buffer_.insert(buffer_.end(), bytes, bytes + size);
    return true;
}

bool ReplacingFileWriter::Commit() {
    if (!IsGood()) {
        const std::uint32_t code = error_ ? error_ : win32::ERROR_INVALID_HANDLE;
        Discard();
        SetLastError(code);
        return false;
    }
    if (!FlushBuffer() || (keepMode_ && !file_->SetMode(mode_)) || !file_->Flush() || !file_->Close()) {
        Fail();
        const std::uint32_t code = error_;
        Discard();
        SetLastError(code);
        return false;
    }
    file_.reset();
    if (!fs_.MoveFile(temp_, target_, true)) {
        const std::uint32_t code = GetLastError() ? GetLastError() : win32::ERROR_INVALID_FUNCTION;
        fs_.DeleteFile(temp_);
        temp_ = CString();
        error_ = code;
        SetLastError(code);
        return false;
    }
    temp_ = CString();
    if (fs_.SyncDirectory(ParentPath(target_))) return true;
    error_ = GetLastError();
    return false;
}

void ReplacingFileWriter::Discard() {
    buffer_.clear();
    if (temp_.IsEmpty()) return;
    const std::uint32_t code = GetLastError();
    file_.reset();
    fs_.DeleteFile(temp_);
    temp_ = CString();
    SetLastError(code);
}

bool WriteFileReplacing(FileSystem& fs, const CString& path, const void* data, std::size_t size) {
    ReplacingFileWriter writer(fs);
    return writer.Open(path) && writer.Write(data, size) && writer.Commit();
}

}  // namespace plat
