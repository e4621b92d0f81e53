/*
 * Maps POSIX file facts onto the Windows-style vocabulary of FileSystem (attributes, FILETIME
 * steps) and provides pure path helpers. It also names temporary files and recognises their
 * leftovers, holds roots through RootHold, and creates the single PosixFileSystem on first use.
 * The temporary-name helpers pair with the copy through a temporary file, whose file keeps its
 * creation mode until it is renamed.
 */
#include "platform/core/file_system.h"

#include <climits>
#include <random>

#include "platform/core/posix_file_system.h"

// The limits FileSystem states must equal the platform's, or the build fails.
static_assert(plat::kMaxPathBytes == PATH_MAX);
static_assert(plat::kMaxNameBytes == NAME_MAX);

namespace plat {

std::uint32_t StampAttributes(EntryKind kind, std::uint32_t mode, std::u16string_view name) {
    std::uint32_t attributes = 0;
    if (kind == EntryKind::Directory) attributes |= FILE_ATTRIBUTE_DIRECTORY;
    // READONLY only for a regular file: on a directory it would not protect the contents
    // and would only block copies into it.
    if (kind == EntryKind::File && (mode & 0200) == 0) attributes |= FILE_ATTRIBUTE_READONLY;
    if (name.starts_with(u'.')) attributes |= FILE_ATTRIBUTE_HIDDEN;
    // NORMAL only when no other bit applies: a file ".x" of mode 0444 gives READONLY | HIDDEN.
    return attributes ? attributes : FILE_ATTRIBUTE_NORMAL;
}

bool FileSystem::MayWriteFile(const CString& path) {
    // An entry whose attributes cannot be read counts as not writable, like a directory or a
    // read-only file.
    const std::uint32_t attributes = GetFileAttributes(path);
    return attributes != INVALID_FILE_ATTRIBUTES &&
           (attributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_READONLY)) == 0;
}

// The creation time is ignored; a null access or write time is passed on as null.
bool File::SetTimes(const FileTime*, const FileTime* lastAccess, const FileTime* lastWrite) {
    const UnixTime access = lastAccess ? FileTimeToUnix(*lastAccess) : UnixTime();
    const UnixTime write = lastWrite ? FileTimeToUnix(*lastWrite) : UnixTime();
    return SetUnixTimes(lastAccess ? &access : nullptr, lastWrite ? &write : nullptr);
}

FileTime FileTimeStep(std::u16string_view fileSystemName) {
    // exFAT keeps last-write times in 10 ms; FAT keeps them in 2 s.
    if (fileSystemName == u"exFAT") return 100000;
    if (fileSystemName.find(u"FAT") != std::u16string_view::npos) return 20000000;
    return 1;
}

bool IsTemporaryName(std::u16string_view name) {
    const std::u16string_view prefix(kTemporaryPrefix);
    // The exact length with the prefix, then only digits and lower-case letters, the alphabet
    // RandomTemporaryName draws from.
    if (name.size() != prefix.size() + kTemporarySuffixLength || !name.starts_with(prefix)) return false;
    for (char16_t c : name.substr(prefix.size()))
        if (!((c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'z'))) return false;
    return true;
}

CString RandomTemporaryName() {
    // One generator per thread, seeded once per thread, so no lock is needed.
    thread_local std::mt19937_64 rng{std::random_device{}()};
    static constexpr char16_t kDigits[] = u"0123456789abcdefghijklmnopqrstuvwxyz";
    CString name(kTemporaryPrefix);
    std::uint64_t v = rng();
    // Takes base-36 digits from the low end of one 64-bit value; once the value reaches zero, the
    // remaining characters are '0'.
    for (std::size_t i = 0; i < kTemporarySuffixLength; ++i, v /= 36) name += kDigits[v % 36];
    return name;
}

bool IsTemporaryLeftover(const FindData& entry) {
    // The mode must equal kTemporaryMode as well as the name, so a user's file that merely has
    // such a name is not taken for a leftover.
    return entry.kind == EntryKind::File && (entry.mode & 07777) == kTemporaryMode &&
           IsTemporaryName(entry.name.view());
}

namespace {
// The length of path without its trailing separators; "/" keeps its one separator.
std::size_t TrimmedLength(std::u16string_view p) {
    // "/a//" gives 2 and "/" gives 1, so the root keeps its separator.
    std::size_t n = p.size();
    while (n > 1 && p[n - 1] == u'/') --n;
    return n;
}
}  // namespace

CString ParentPath(const CString& path) {
    std::u16string_view p = path.view();
    p = p.substr(0, TrimmedLength(p));
    const std::size_t slash = p.rfind(u'/');
    // A name without any slash has no parent and gives an empty result.
    if (slash == std::u16string_view::npos) return CString();
    std::size_t end = slash;
    while (end > 0 && p[end - 1] == u'/') --end;  // "/a//b" -> "/a"
    return end == 0 ? CString(u"/") : CString(p.substr(0, end));
}

CString LastComponent(const CString& path) {
    std::u16string_view p = path.view();
    p = p.substr(0, TrimmedLength(p));
    // The root has no last component; "a/b/" gives "b".
    if (p == u"/") return CString();
    const std::size_t slash = p.rfind(u'/');
    return slash == std::u16string_view::npos ? CString(p) : CString(p.substr(slash + 1));
}

CString NormalizePath(const CString& absolutePath) {
    std::u16string_view p = absolutePath.view();
    std::u16string out;
    out.reserve(p.size());
    std::size_t i = 0;
    while (i < p.size()) {
        while (i < p.size() && p[i] == u'/') ++i;
        std::size_t end = p.find(u'/', i);
        if (end == std::u16string_view::npos) end = p.size();
        const std::u16string_view part = p.substr(i, end - i);
        i = end;
        if (part.empty() || part == u".") continue;
        if (part == u"..") {
            const std::size_t slash = out.rfind(u'/');
            // ".." drops the last component and stops at the root: "/a/./b/../c" gives "/a/c" and
            // "/.." gives "/".
            out.resize(slash == std::u16string::npos ? 0 : slash);
            continue;
        }
        out += u'/';
        out += part;
    }
    // The result always starts with "/", and a trailing slash of the input is kept: "/a/b/" stays
    // "/a/b/".
    if (out.empty() || (p.ends_with(u'/') && !out.ends_with(u'/'))) out += u'/';
    return CString(std::move(out));
}

RootHold::RootHold(FileSystem& fs, const CString& root) {
    // An empty root is not held, so the destructor releases nothing.
    if (root.IsEmpty()) return;
    fs.HoldRoot(root);
    fs_ = &fs;
    root_ = root;
}

RootHold::~RootHold() {
    if (fs_) fs_->ReleaseRoot(root_);
}

// The source is left holding nothing, so only this object releases the root.
RootHold::RootHold(RootHold&& other) noexcept : fs_(other.fs_), root_(std::move(other.root_)) { other.fs_ = nullptr; }

RootHold& RootHold::operator=(RootHold&& other) noexcept {
    if (this != &other) {
        // The new hold is taken before the old one goes, so a root held again stays open.
        FileSystem* oldFs = fs_;
        CString oldRoot = std::move(root_);
        fs_ = other.fs_;
        root_ = std::move(other.root_);
        other.fs_ = nullptr;
        if (oldFs) oldFs->ReleaseRoot(oldRoot);
    }
    return *this;
}

FileSystem& PosixFs() {
    // Created on the first call; later calls return the same object.
    static PosixFileSystem fs;
    return fs;
}

}  // namespace plat
