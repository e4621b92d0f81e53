#include "engine/scan/directory_reader.h"

#include "engine/log/logger.h"
#include "engine/watcher.h"
#include "platform/core/win_error.h"
#include "resources/string_ids.h"

namespace {

// The path as the file system takes it: without the trailing '/' of a directory path,
// except for "/" itself.
CString WithoutTrailingSlash(const CString& path) {
    if (path.GetLength() > 1 && path.EndsWith(u'/')) return CString(path.view().substr(0, path.GetLength() - 1));
    return path;
}

}  // namespace

DirectoryReader::DirectoryReader(plat::FileSystem& fs, Watcher* watcher, CLogger* logger, bool ignoreAccessDenied)
    : fs_(fs), watcher_(watcher), logger_(logger), ignoreAccessDenied_(ignoreAccessDenied) {}

// A leftover that cannot be removed stays out of the listing all the same (it is no entry
// of the user's); its failure is logged, so that it is not left without a word either.
void DirectoryReader::RemoveLeftover(const CString& path) const {
    if (fs_.DeleteFile(path)) {
        if (logger_) logger_->LogInfo(IDS_SCAN_TEMPORARY_REMOVED, path);
        return;
    }
    if (!logger_) return;
    ErrorInfo failure;
    failure.Set(ERROR_CATEGORY_SYSTEM, GetLastError(), 0, path);
    logger_->LogRecord(failure);
}

DirectoryReader::Answer DirectoryReader::AskAbout(std::uint32_t code, const CString& path, ErrorInfo* error,
                                                  const std::atomic<bool>* ended) const {
    if (ended && ended->load()) return Answer::End;
    ErrorInfo question;
    question.Set(ERROR_CATEGORY_SYSTEM, code, 0, path);
    if (watcher_) {
        const int answer = watcher_->Ask(&question);
        if (answer < 0 || answer == 3 || answer >= 5) return Answer::Retry;
        if (error) *error = question;
        return answer == 4 ? Answer::Skip : Answer::End;
    }
    if (error) *error = question;
    return Answer::End;
}

DirectoryReader::Outcome DirectoryReader::Read(const CString& path, bool isRoot, std::vector<plat::FindData>& entries,
                                               std::size_t& count, ErrorInfo* error,
                                               const std::atomic<bool>* ended) const {
    count = 0;
    const CString fsPath = WithoutTrailingSlash(path);
    for (;;) {
        std::unique_ptr<plat::DirectoryLister> lister = fs_.ListDirectory(fsPath);
        if (!lister) {
            const std::uint32_t code = GetLastError();
            if (code == win32::ERROR_FILE_NOT_FOUND || code == win32::ERROR_PATH_NOT_FOUND) {
                if (!isRoot) return Outcome::Missing;
                // An existing root that reports nothing to list is empty.
                const std::uint32_t attributes = fs_.GetFileAttributes(fsPath);
                if (attributes != plat::INVALID_FILE_ATTRIBUTES && (attributes & plat::FILE_ATTRIBUTE_DIRECTORY))
                    return Outcome::Listed;
            }
            if (code == win32::ERROR_ACCESS_DENIED && ignoreAccessDenied_ && !isRoot) return Outcome::Skipped;
            switch (AskAbout(code, path, error, ended)) {
                case Answer::Retry:
                    continue;
                case Answer::Skip:
                    return Outcome::Skipped;
                case Answer::End:
                    return Outcome::EndWalk;
            }
        }
        for (;;) {
            if (entries.size() <= count) entries.emplace_back();
            plat::FindData& entry = entries[count];
            if (lister->Next(entry)) {
                if (plat::IsDotName(entry.name.view())) continue;
                if (plat::IsTemporaryLeftover(entry)) {
                    // A copy's temporary file left by an interrupted run: removed, one line
                    // each. Whatever else carries such a name is an ordinary entry.
                    RemoveLeftover(path + entry.name);
                    continue;
                }
                ++count;
                continue;
            }
            const std::uint32_t code = GetLastError();
            if (code == win32::ERROR_NO_MORE_FILES) return Outcome::Listed;
            const Answer answer = AskAbout(code, path, error, ended);
            if (answer == Answer::Skip) return Outcome::CutShort;
            if (answer == Answer::End) return Outcome::EndWalk;
            // Retry: the directory is listed again from its start. A listing that failed on
            // one entry may already have moved past it, so going on would lose that entry
            // silently, and a lost entry looks deleted.
            break;
        }
        count = 0;
    }
}
