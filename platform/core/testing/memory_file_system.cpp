/*
 * Keeps a POSIX-like tree in memory as shared Node objects under root_. Every path call takes
 * mutex_ and walks the path with Resolve into a Walk, giving the parent directory, the entry, its
 * name and the resolved path. It checks owner permission bits when enforcement is on, then edits
 * the nodes, turning errno values into Win32 last errors through Fail. Open files share their node
 * and a listing keeps a copy of its entries, so both keep working after the entry is deleted or
 * moved. Held roots pin a directory node so paths below it resolve from that node, and times come
 * from SetTime's clock or the system clock, shown rounded to the step of the file system named for
 * the path.
 */
#include "platform/core/testing/memory_file_system.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <map>
#include <thread>
#include <vector>

#include "platform/core/copy_through_temporary.h"
#include "platform/core/win_error.h"

namespace plat {

// Every entry is a Node; a directory owns its children by name, in code-unit order.
// Open files share the node, so contents outlive a delete as an inode's do.
struct MemoryFileSystem::Node {
    EntryKind kind = EntryKind::File;
    // Only the low 12 bits (07777) are ever stored; every setter masks them.
    std::uint32_t mode = 0;
    FileTime creation = 0;
    FileTime access = 0;
    FileTime write = 0;
    // Taken from nextInode_ when the node is made, so no two nodes share one; reported in
    // FindData.
    std::uint64_t inode = 0;
    std::string data;       // a regular file's bytes
    std::u16string target;  // a link's target
    // Used only by directories; std::map keeps the names sorted by char16_t value, which is the
    // order of listings and of Dump.
    std::map<std::u16string, std::shared_ptr<Node>> children;
};

// Where a path leads: the directory holding its last component and the entry there
// (null when missing). chain holds every directory from the root down to parent.
struct MemoryFileSystem::Walk {
    // chain starts at the root; parent is null only when the path names "/" itself.
    std::vector<std::shared_ptr<Node>> chain;
    std::shared_ptr<Node> parent;
    std::shared_ptr<Node> node;
    std::u16string name;
    std::u16string resolved;   // the path with the links followed, for ResolvePath
    // Passed to Fail, where it selects between a missing-directory and a missing-file error.
    bool parentExists = true;  // false: a directory part of the path is missing
};

namespace {

// Only owner bits are tested; Allowed never looks at group or other bits.
constexpr std::uint32_t kRead = 0400;
constexpr std::uint32_t kWrite = 0200;
constexpr std::uint32_t kSearch = 0100;
// Cleared from the mode of every directory and file this file system creates.
constexpr std::uint32_t kUmask = 022;
// The 41st link followed in one walk gives ELOOP.
constexpr int kMaxLinks = 40;
constexpr int kInvalidName = -1;  // not an errno: an embedded NUL

bool Fail(int err, ErrnoContext ctx = ErrnoContext::Other, bool parentExists = true) {
    // Always returns false, so callers can write return Fail(...) or return Fail(...), nullptr.
    SetLastError(err == kInvalidName ? win32::ERROR_INVALID_NAME : Win32FromErrno(err, ctx, parentExists));
    return false;
}

bool FailCode(std::uint32_t code) {
    SetLastError(code);
    return false;
}

// Empty parts are dropped, so "//a//b/" gives {"a", "b"} and "/" gives nothing; "." and ".." are
// kept for the caller.
std::vector<std::u16string> Components(std::u16string_view p) {
    std::vector<std::u16string> out;
    std::size_t i = 0;
    while (i < p.size()) {
        std::size_t end = p.find(u'/', i);
        if (end == std::u16string_view::npos) end = p.size();
        if (end > i) out.emplace_back(p.substr(i, end - i));
        i = end + 1;
    }
    return out;
}

}  // namespace

class MemoryFileSystem::MemLister final : public DirectoryLister {
public:
    explicit MemLister(std::vector<FindData> entries) : entries_(std::move(entries)) {}
    bool Next(FindData& out) override {
        // The entries were copied when the listing was made, so later changes to the tree are not
        // seen; past the last entry every Next fails with ERROR_NO_MORE_FILES.
        if (next_ >= entries_.size()) return FailCode(win32::ERROR_NO_MORE_FILES);
        out = std::move(entries_[next_++]);
        return true;
    }

private:
    std::vector<FindData> entries_;
    std::size_t next_ = 0;
};

class MemoryFileSystem::MemFile final : public File {
public:
    // step: the time step of the file system the file was opened on.
    MemFile(MemoryFileSystem& fs, std::shared_ptr<Node> node, bool readable, bool writable, FileTime step)
        : fs_(fs), node_(std::move(node)), readable_(readable), writable_(writable), step_(step) {}

    // Every call takes the file system's mutex_ because node_'s data is shared with the tree and
    // with other open files; position_ belongs to this file alone.
    bool Read(void* buffer, std::size_t n, std::size_t& got) override {
        std::lock_guard lock(fs_.mutex_);
        got = 0;
        if (closed_ || !readable_) return Fail(EBADF);
        const std::string& d = node_->data;
        // A read at or past the end succeeds with got 0.
        if (position_ < d.size()) {
            got = std::min<std::uint64_t>(n, d.size() - position_);
            std::memcpy(buffer, d.data() + position_, got);
            position_ += got;
        }
        return true;
    }
    bool Write(const void* buffer, std::size_t n) override {
        std::lock_guard lock(fs_.mutex_);
        if (closed_ || !writable_) return Fail(EBADF);
        // Bytes written to a special entry are dropped and its write time is left unchanged.
        if (node_->kind != EntryKind::File) return true;  // a device that takes anything
        std::string& d = node_->data;
        // Writing past the end fills the gap with zero bytes: size 3, position 10, n 2 gives size
        // 12 with bytes 3 to 9 zero.
        if (d.size() < position_ + n) d.resize(position_ + n);
        if (n > 0) std::memcpy(d.data() + position_, buffer, n);
        position_ += n;
        node_->write = fs_.NowLocked();
        return true;
    }
    bool Seek(std::uint64_t offset) override {
        std::lock_guard lock(fs_.mutex_);
        if (closed_) return Fail(EBADF);
        // Any offset is accepted, even one past the end; a later Write fills the gap and a Read
        // there returns nothing.
        position_ = offset;
        return true;
    }
    bool GetSize(std::uint64_t& size) override {
        std::lock_guard lock(fs_.mutex_);
        if (closed_) return Fail(EBADF);
        size = node_->data.size();
        return true;
    }
    bool GetFindData(FindData& out) override {
        std::lock_guard lock(fs_.mutex_);
        if (closed_) return Fail(EBADF);
        // The empty name stands for an open file, which has no path of its own here.
        fs_.FillFindData(*node_, u"", step_, out);
        return true;
    }
    // Times are kept as FILETIME values (saturated, in 100 ns units).
    bool SetUnixTimes(const UnixTime* lastAccess, const UnixTime* lastWrite) override {
        std::lock_guard lock(fs_.mutex_);
        if (closed_) return Fail(EBADF);
        if (lastAccess) node_->access = FileTimeFromUnix(*lastAccess);
        if (lastWrite) node_->write = FileTimeFromUnix(*lastWrite);
        return true;
    }
    bool SetMode(std::uint32_t mode) override {
        std::lock_guard lock(fs_.mutex_);
        if (closed_) return Fail(EBADF);
        node_->mode = mode & 07777;
        return true;
    }
    bool Flush() override {
        std::lock_guard lock(fs_.mutex_);
        return closed_ ? Fail(EBADF) : true;
    }
    // Close always succeeds, a second time too; after it every other call fails with EBADF.
    bool Close() override {
        std::lock_guard lock(fs_.mutex_);
        closed_ = true;
        return true;
    }

private:
    MemoryFileSystem& fs_;
    std::shared_ptr<Node> node_;
    bool readable_;
    bool writable_;
    FileTime step_;
    bool closed_ = false;
    std::uint64_t position_ = 0;
};

// A time of 0 makes NewNode stamp the root with the current clock.
MemoryFileSystem::MemoryFileSystem() { root_ = NewNode(int(EntryKind::Directory), 0755, 0); }
MemoryFileSystem::~MemoryFileSystem() = default;

// clock_ 0 means no fixed time was set, so the system clock is read.
FileTime MemoryFileSystem::NowLocked() const { return clock_ ? clock_ : GetSystemTimeAsFileTime(); }

FileTime MemoryFileSystem::Now() const {
    std::lock_guard lock(mutex_);
    return NowLocked();
}

void MemoryFileSystem::SetTime(FileTime now) {
    std::lock_guard lock(mutex_);
    clock_ = now;
}

void MemoryFileSystem::SetFileSystemName(const CString& name) {
    std::lock_guard lock(mutex_);
    fileSystemName_ = name;
}

void MemoryFileSystem::SetFileSystemName(const CString& mountPath, const CString& name) {
    std::lock_guard lock(mutex_);
    // The mount path is normalized and given a trailing slash so FileSystemNameLocked can compare
    // prefixes; setting the same mount again replaces its name.
    std::u16string mount(NormalizePath(mountPath).view());
    if (!mount.ends_with(u'/')) mount.push_back(u'/');
    for (auto& [path, fsName] : mounts_) {
        if (path != mount) continue;
        fsName = name;
        return;
    }
    mounts_.emplace_back(std::move(mount), name);
}

// The longest mount that holds the path wins: with "/mnt/" and "/mnt/fat/", "/mnt/fat/x" gets the
// second. Without a match fileSystemName_ is used.
const CString& MemoryFileSystem::FileSystemNameLocked(std::u16string_view resolvedPath) const {
    const CString* found = &fileSystemName_;
    std::size_t longest = 0;
    for (const auto& [mount, name] : mounts_) {
        // "/mnt/fat/" holds "/mnt/fat" itself and everything below it.
        const bool holds =
            resolvedPath.starts_with(mount) || resolvedPath == std::u16string_view(mount).substr(0, mount.size() - 1);
        if (holds && mount.size() > longest) {
            longest = mount.size();
            found = &name;
        }
    }
    return *found;
}

FileTime MemoryFileSystem::TimeStepLocked(std::u16string_view resolvedPath) const {
    return FileTimeStep(FileSystemNameLocked(resolvedPath).view());
}

void MemoryFileSystem::SetEnforcePermissions(bool enforce) {
    std::lock_guard lock(mutex_);
    enforce_ = enforce;
}

// Every requested bit must be set in the owner bits; with enforcement off everything is allowed.
bool MemoryFileSystem::Allowed(const Node& n, std::uint32_t bits) const { return !enforce_ || (n.mode & bits) == bits; }

std::shared_ptr<MemoryFileSystem::Node> MemoryFileSystem::NewNode(int kind, std::uint32_t mode, FileTime t) {
    auto n = std::make_shared<Node>();
    n->kind = EntryKind(kind);
    n->mode = mode & 07777;
    // t 0 means now. The caller must hold mutex_, since NowLocked and nextInode_ are read unlocked
    // here.
    n->creation = n->access = n->write = t ? t : NowLocked();
    n->inode = nextInode_++;
    return n;
}

int MemoryFileSystem::HeldRootNode(HeldRoot& held, std::shared_ptr<Node>& node,
                                   std::vector<std::shared_ptr<Node>>& chain) const {
    const std::u16string_view path = held.path.view();
    Walk at;
    // The held path without its last code unit, the trailing slash of a key such as "/r/"; "/" is
    // kept whole. Held roots are not used here, so this walk cannot recurse into itself.
    const int err = Resolve(path.substr(0, path.size() > 1 ? path.size() - 1 : 1), false, at, true, false);
    if (!held.node) {
        // Not a directory when the hold was taken: opened now, as the POSIX root is.
        if (err) return err;
        if (!at.node) return ENOENT;
        if (at.node->kind == EntryKind::Symlink) return ELOOP;
        if (at.node->kind != EntryKind::Directory) return ENOTDIR;
        held.node = at.node;
    }
    node = held.node;
    // The directories above the root where its path still leads there (a directory is
    // never moved below itself); a root moved away is reached on its own.
    chain.clear();
    if (!err && at.node == node) chain = std::move(at.chain);
    chain.push_back(node);
    return 0;
}

// Walks path as the kernel's lookup does: search permission on every directory passed,
// links followed in the middle (and at the end when followLast), ".." never above "/".
// Below a held root (unless !heldRoots) the walk starts at the root's own node and no
// link is followed, the last component's neither when followLast: a link or ".." there
// gives ELOOP.
// Returns 0 or an errno; a missing last component is not an error (w.node is null).
int MemoryFileSystem::Resolve(std::u16string_view path, bool followLast, Walk& w, bool checkPermissions,
                              bool heldRoots) const {
    // An embedded NUL gives kInvalidName, which Fail reports as ERROR_INVALID_NAME.
    if (path.find(u'\0') != std::u16string_view::npos) return kInvalidName;
    if (!path.starts_with(u'/')) {
        w.parentExists = false;  // not a path here: fails as a missing directory does
        return ENOENT;
    }
    std::vector<std::shared_ptr<Node>> chain{root_};
    std::vector<std::u16string> todo;
    bool below = false;
    std::u16string_view resolvedBase;  // the held root's path, which the walk below it starts from
    if (heldRoots) {
        // found.length is the length of the held root's key at the start of path.
        const HeldRoots<HeldRoot>::Found found = roots_.Below(path);
        if (found.state) {
            resolvedBase = path.substr(0, found.length);
            while (resolvedBase.ends_with(u'/')) resolvedBase.remove_suffix(1);
            todo = Components(path.substr(found.length));
            // Any ".." below a held root gives ELOOP before anything is walked, and "." parts are
            // dropped.
            if (std::find(todo.begin(), todo.end(), u"..") != todo.end()) return ELOOP;
            todo.erase(std::remove(todo.begin(), todo.end(), u"."), todo.end());
            below = !todo.empty();  // else the root itself ("/r//")
        }
        if (below) {
            std::shared_ptr<Node> top;
            // The walk then starts from the held node; its chain holds the directories above it
            // only while its path still leads there.
            if (const int err = HeldRootNode(*found.state, top, chain)) {
                w.parentExists = false;
                return err;
            }
        }
    }
    if (!below) todo = Components(path);
    std::reverse(todo.begin(), todo.end());
    std::vector<std::u16string> names;
    int links = 0;
    while (!todo.empty()) {
        std::u16string part = std::move(todo.back());
        todo.pop_back();
        const Node& dir = *chain.back();
        // Search permission is checked on each directory reached before a component is looked up
        // in it, "." and ".." included.
        if (checkPermissions && !Allowed(dir, kSearch)) return EACCES;
        if (part == u".") continue;
        if (part == u"..") {
            // ".." at the top of the chain stays there; names tracks the components kept for the
            // resolved path.
            if (chain.size() > 1) {
                chain.pop_back();
                names.pop_back();
            }
            continue;
        }
        const bool last = todo.empty();
        const auto it = dir.children.find(part);
        // A missing middle component fails with parentExists false. A missing last component is no
        // error: parent and name are set and node stays null.
        if (it == dir.children.end()) {
            if (!last) {
                w.parentExists = false;
                return ENOENT;
            }
            w.parent = chain.back();
            w.name = std::move(part);
            break;
        }
        const std::shared_ptr<Node>& child = it->second;
        // An absolute target restarts the walk at the root; a relative one continues in the
        // current directory, so /a/l pointing to "b/c" leads to /a/b/c.
        if (child->kind == EntryKind::Symlink && (!last || followLast)) {
            if (below || ++links > kMaxLinks) return ELOOP;
            if (child->target.starts_with(u'/')) {
                chain.resize(1);
                names.clear();
            }
            std::vector<std::u16string> more = Components(child->target);
            // An empty relative target gives ENOENT; the target "/" has no components but leads to
            // the root.
            if (more.empty() && !child->target.starts_with(u'/')) return ENOENT;
            todo.insert(todo.end(), more.rbegin(), more.rend());
            continue;
        }
        // The last component is taken as it is, of whatever kind, when it is not a link or links
        // are not followed there.
        if (last) {
            w.parent = chain.back();
            w.node = child;
            w.name = std::move(part);
            break;
        }
        // A file or special entry in the middle of the path gives ENOTDIR.
        if (child->kind != EntryKind::Directory) return ENOTDIR;
        chain.push_back(child);
        names.push_back(std::move(part));
    }
    // No parent was set, so the components ran out while standing in a directory.
    if (!w.parent) {
        // The path ends in the directory at the end of the chain ("/", "/a/..").
        w.node = chain.back();
        chain.pop_back();
        // For "/" the chain is empty after the pop, so parent is null; callers use that to refuse
        // removing or moving the root.
        w.parent = chain.empty() ? nullptr : chain.back();
        if (!names.empty()) {
            w.name = std::move(names.back());
            names.pop_back();
        }
    }
    w.chain = std::move(chain);
    // Example: "/a/./b/../c" resolves to "/a/c". Below a held root the path starts with the root's
    // own path, without its trailing slash.
    w.resolved = below ? std::u16string(resolvedBase) : std::u16string();
    for (const auto& n : names) w.resolved.append(1, u'/').append(n);
    if (!w.name.empty()) w.resolved.append(1, u'/').append(w.name);
    if (w.resolved.empty()) w.resolved.push_back(u'/');
    return 0;
}

void MemoryFileSystem::FillFindData(const Node& n, std::u16string_view name, FileTime step, FindData& out) const {
    // Times are rounded down to the step: step 10 shows 1234 as 1230. A step of 0 or 1 shows times
    // unchanged.
    auto shown = [step](FileTime t) { return step > 1 ? t - t % step : t; };
    out.kind = n.kind;
    out.mode = n.mode;
    out.attributes = StampAttributes(n.kind, n.mode, name);
    out.creationTime = shown(n.creation);
    out.lastAccessTime = shown(n.access);
    out.lastWriteTime = shown(n.write);
    out.lastAccessUnix = FileTimeToUnix(out.lastAccessTime);
    out.lastWriteUnix = FileTimeToUnix(out.lastWriteTime);
    // Only regular files report a size; directories, links and specials report 0.
    out.SetSize(n.kind == EntryKind::File ? n.data.size() : 0);
    out.reserved0 = out.reserved1 = 0;
    out.name = CString(name);
    out.shortName.Empty();
    out.device = 1;
    out.inode = n.inode;
}

std::unique_ptr<DirectoryLister> MemoryFileSystem::ListDirectory(const CString& path) {
    std::lock_guard lock(mutex_);
    Walk w;
    // A missing directory is a missing directory part of its listing: 3.
    if (const int err = Resolve(path, false, w)) return Fail(err, ErrnoContext::Other, err != ENOENT), nullptr;
    if (!w.node) return Fail(ENOENT, ErrnoContext::Other, false), nullptr;
    if (w.node->kind == EntryKind::Symlink) return Fail(ELOOP), nullptr;
    if (w.node->kind != EntryKind::Directory) return Fail(ENOTDIR), nullptr;
    if (!Allowed(*w.node, kRead | kSearch)) return Fail(EACCES), nullptr;
    // "." and ".." come first, then the children in map order.
    std::vector<FindData> entries(2 + w.node->children.size());
    const FileTime step = TimeStepLocked(w.resolved);
    FillFindData(*w.node, u".", step, entries[0]);
    // The root has no parent, so its ".." describes the root itself.
    FillFindData(w.parent ? *w.parent : *w.node, u"..", step, entries[1]);
    std::u16string childPath = w.resolved;
    if (!childPath.ends_with(u'/')) childPath.push_back(u'/');
    std::size_t i = 2;
    // A child is on the directory's file system unless something is mounted on it.
    for (const auto& [name, child] : w.node->children)
        FillFindData(*child, name, mounts_.empty() ? step : TimeStepLocked(childPath + name), entries[i++]);
    return std::make_unique<MemLister>(std::move(entries));
}

bool MemoryFileSystem::GetFindData(const CString& path, FindData& out) {
    std::lock_guard lock(mutex_);
    Walk w;
    if (const int err = Resolve(path, false, w)) return Fail(err, ErrnoContext::Other, w.parentExists);
    if (!w.node) return Fail(ENOENT);
    // The name comes from the path as given, not from the name the walk ended on.
    FillFindData(*w.node, LastComponent(path).view(), TimeStepLocked(w.resolved), out);
    return true;
}

std::uint32_t MemoryFileSystem::GetFileAttributes(const CString& path) {
    FindData fd;
    // On failure GetFindData has already set the last error.
    return GetFindData(path, fd) ? fd.attributes : INVALID_FILE_ATTRIBUTES;
}

bool MemoryFileSystem::SetFileAttributes(const CString& path, std::uint32_t attributes) {
    std::lock_guard lock(mutex_);
    Walk w;
    if (const int err = Resolve(path, false, w)) return Fail(err, ErrnoContext::Other, w.parentExists);
    if (!w.node) return Fail(ENOENT);
    Node& n = *w.node;
    if (n.kind == EntryKind::Symlink) return FailCode(win32::ERROR_CANT_RESOLVE_FILENAME);
    // Directories and specials ignore attributes and succeed.
    if (n.kind != EntryKind::File) return true;
    // Setting read-only clears every write bit; clearing it adds only owner write. Example: 0664
    // becomes 0444, then 0644.
    n.mode = (attributes & FILE_ATTRIBUTE_READONLY) ? n.mode & ~0222u : n.mode | 0200u;
    return true;
}

bool MemoryFileSystem::SetFileTimes(const CString& path, const FileTime*, const FileTime* lastAccess,
                                    const FileTime* lastWrite) {
    std::lock_guard lock(mutex_);
    Walk w;
    if (const int err = Resolve(path, false, w)) return Fail(err, ErrnoContext::Other, w.parentExists);
    if (!w.node) return Fail(ENOENT);
    // The creation time is ignored. The last link is not followed, so a link's own times change,
    // and times are stored unrounded; rounding happens only when shown.
    if (lastAccess) w.node->access = *lastAccess;
    if (lastWrite) w.node->write = *lastWrite;
    return true;
}

bool MemoryFileSystem::SetPermissions(const CString& path, std::uint32_t mode) {
    std::lock_guard lock(mutex_);
    Walk w;
    if (const int err = Resolve(path, false, w)) return Fail(err, ErrnoContext::Other, w.parentExists);
    if (!w.node) return Fail(ENOENT);
    if (w.node->kind == EntryKind::Symlink) return FailCode(win32::ERROR_CANT_RESOLVE_FILENAME);
    w.node->mode = mode & 07777;
    return true;
}

bool MemoryFileSystem::CreateDirectory(const CString& path) {
    std::lock_guard lock(mutex_);
    Walk w;
    if (const int err = Resolve(path, false, w)) return Fail(err, ErrnoContext::MakeDirectory, w.parentExists);
    if (w.node) return Fail(EEXIST, ErrnoContext::MakeDirectory);
    if (!Allowed(*w.parent, kWrite | kSearch)) return Fail(EACCES);
    // (0777 & ~022) | 0300 gives 0755.
    w.parent->children.emplace(w.name, NewNode(int(EntryKind::Directory), (0777 & ~kUmask) | 0300, 0));
    return true;
}

bool MemoryFileSystem::CreateDirectoryFromTemplate(const CString& path, const CString& templatePath) {
    std::lock_guard lock(mutex_);
    Walk t;
    if (const int err = Resolve(templatePath, false, t)) return Fail(err, ErrnoContext::Other, t.parentExists);
    if (!t.node) return Fail(ENOENT);
    // Owner write and search are added to the template's mode so entries can be made in the new
    // directory when permissions are enforced.
    const std::uint32_t mode = t.node->mode | 0300;
    Walk w;
    if (const int err = Resolve(path, false, w)) return Fail(err, ErrnoContext::MakeDirectory, w.parentExists);
    if (w.node) return Fail(EEXIST, ErrnoContext::MakeDirectory);
    if (!Allowed(*w.parent, kWrite | kSearch)) return Fail(EACCES);
    w.parent->children.emplace(w.name, NewNode(int(EntryKind::Directory), mode, 0));
    return true;
}

bool MemoryFileSystem::RemoveDirectory(const CString& path) {
    std::lock_guard lock(mutex_);
    Walk w;
    if (const int err = Resolve(path, false, w)) return Fail(err, ErrnoContext::Other, w.parentExists);
    if (!w.node) return Fail(ENOENT);
    // Only "/" has no parent.
    if (!w.parent) return Fail(EBUSY);
    if (!Allowed(*w.parent, kWrite | kSearch)) return Fail(EACCES);
    if (w.node->kind != EntryKind::Directory) return Fail(ENOTDIR);
    if (!w.node->children.empty()) return Fail(ENOTEMPTY);
    w.parent->children.erase(w.name);
    return true;
}

bool MemoryFileSystem::DeleteFile(const CString& path) {
    std::lock_guard lock(mutex_);
    Walk w;
    if (const int err = Resolve(path, false, w)) return Fail(err, ErrnoContext::Other, w.parentExists);
    if (!w.node) return Fail(ENOENT);
    if (!w.parent) return Fail(EISDIR);
    if (!Allowed(*w.parent, kWrite | kSearch)) return Fail(EACCES);
    // Files, links and specials are removed; a link goes away, not its target.
    if (w.node->kind == EntryKind::Directory) return Fail(EISDIR);
    w.parent->children.erase(w.name);
    return true;
}

bool MemoryFileSystem::MoveFile(const CString& from, const CString& to, bool replaceExisting) {
    std::lock_guard lock(mutex_);
    Walk a;
    if (const int err = Resolve(from, false, a)) return Fail(err, ErrnoContext::Other, a.parentExists);
    if (!a.node) return Fail(ENOENT);
    if (!a.parent) return Fail(EBUSY);
    Walk b;
    if (const int err = Resolve(to, false, b)) return Fail(err, ErrnoContext::Rename, b.parentExists);
    if (!b.parent) return Fail(EBUSY);
    if (!Allowed(*a.parent, kWrite | kSearch) || !Allowed(*b.parent, kWrite | kSearch)) return Fail(EACCES);
    const bool isDir = a.node->kind == EntryKind::Directory;
    if (isDir && a.parent != b.parent && !Allowed(*a.node, kWrite)) return Fail(EACCES);  // its ".." changes
    // A directory cannot move into itself or below itself: moving /a to /a/b/c finds /a in the
    // target's chain.
    if (std::find(b.chain.begin(), b.chain.end(), a.node) != b.chain.end()) return Fail(EINVAL);
    if (b.node) {
        // The target is the very entry being moved, so nothing changes.
        if (b.node == a.node) return true;
        if (!replaceExisting) return Fail(EEXIST, ErrnoContext::Rename);
        if (isDir && b.node->kind != EntryKind::Directory) return Fail(ENOTDIR);
        if (!isDir && b.node->kind == EntryKind::Directory) return Fail(EISDIR);
        if (isDir && !b.node->children.empty()) return Fail(ENOTEMPTY);
    }
    std::shared_ptr<Node> moving = a.node;
    a.parent->children.erase(a.name);
    // insert_or_assign drops an existing target from the tree; any open file on it keeps the node.
    b.parent->children.insert_or_assign(b.name, std::move(moving));
    return true;
}

std::unique_ptr<File> MemoryFileSystem::OpenRead(const CString& path) {
    std::lock_guard lock(mutex_);
    Walk w;
    if (const int err = Resolve(path, false, w)) return Fail(err, ErrnoContext::Other, w.parentExists), nullptr;
    if (!w.node) return Fail(ENOENT), nullptr;
    if (w.node->kind == EntryKind::Symlink) return Fail(ELOOP), nullptr;
    if (!Allowed(*w.node, kRead)) return Fail(EACCES), nullptr;
    // Directories and specials cannot be opened for reading.
    if (w.node->kind != EntryKind::File) return Fail(EACCES), nullptr;  // only a regular file is read
    return std::make_unique<MemFile>(*this, w.node, true, false, TimeStepLocked(w.resolved));
}

// The caller holds mutex_. With exclusive, any existing entry gives EEXIST, a link included.
std::unique_ptr<File> MemoryFileSystem::CreateLocked(const CString& path, bool exclusive, std::uint32_t permissions) {
    const ErrnoContext ctx = exclusive ? ErrnoContext::ExclusiveCreate : ErrnoContext::Other;
    Walk w;
    if (const int err = Resolve(path, false, w)) return Fail(err, ctx, w.parentExists), nullptr;
    if (w.node) {
        if (exclusive) return Fail(EEXIST, ctx), nullptr;
        if (w.node->kind == EntryKind::Symlink) return Fail(ELOOP), nullptr;  // never written through
        if (w.node->kind == EntryKind::Directory) return Fail(EISDIR), nullptr;
        if (!Allowed(*w.node, kWrite)) return Fail(EACCES), nullptr;
        // The existing file is truncated in place, so files already open on it see it empty; its
        // mode is left unchanged.
        w.node->data.clear();
        w.node->write = NowLocked();
        return std::make_unique<MemFile>(*this, w.node, false, true, TimeStepLocked(w.resolved));
    }
    if (!Allowed(*w.parent, kWrite | kSearch)) return Fail(EACCES), nullptr;
    // Example: permissions 0666 give a mode of 0644.
    auto node = NewNode(int(EntryKind::File), permissions & ~kUmask, 0);
    w.parent->children.emplace(w.name, node);
    return std::make_unique<MemFile>(*this, std::move(node), false, true, TimeStepLocked(w.resolved));
}

std::unique_ptr<File> MemoryFileSystem::CreateFile(const CString& path, CreateMode mode, std::uint32_t permissions) {
    std::lock_guard lock(mutex_);
    return CreateLocked(path, mode == CreateMode::CreateNew, permissions);
}

std::unique_ptr<File> MemoryFileSystem::CreateTemporaryBeside(const CString& target, CString& tempPath,
                                                              std::u16string_view stem) {
    std::lock_guard lock(mutex_);
    // A relative target fails as a missing directory does.
    if (!target.StartsWith(u"/")) return Fail(ENOENT, ErrnoContext::Other, false), nullptr;
    CString dir = ParentPath(target);
    if (!dir.EndsWith(u'/')) dir += u'/';
    static constexpr char16_t kDigits[] = u"0123456789abcdefghijklmnopqrstuvwxyz";
    for (;;) {
        CString name(stem);
        name += kTemporaryPrefix;
        std::uint64_t v = nextTemporary_++;
        // The counter is written in base 36, least significant digit first: 37 gives "11" followed
        // by "0"s.
        for (std::size_t i = 0; i < kTemporarySuffixLength; ++i, v /= 36) name += kDigits[v % 36];
        const CString candidate = dir + name;
        Walk w;
        if (const int err = Resolve(candidate, false, w))
            return Fail(err, ErrnoContext::Other, w.parentExists), nullptr;
        // A taken name is skipped and the next counter value is tried.
        if (w.node) continue;
        std::unique_ptr<File> f = CreateLocked(candidate, true, kTemporaryMode);
        if (f) tempPath = candidate;
        return f;
    }
}

bool MemoryFileSystem::CopyFile(const CString& source, const CString& target, const CopyProgress& progress,
                                const CopyOptions& options) {
    // The copy runs through this file system's own calls, so each step follows the same rules as a
    // direct call.
    return CopyThroughTemporary(*this, source, target, progress, options);
}

bool MemoryFileSystem::GetFullPathName(const CString& path, CString& out) {
    // Purely textual: nothing is looked up, and a relative path is placed under "/".
    if (path.IsEmpty() || path.Find(u'\0') != CString::npos) return FailCode(win32::ERROR_INVALID_NAME);
    out = NormalizePath(path.StartsWith(u"/") ? path : CString(u"/") + path);
    return true;
}

bool MemoryFileSystem::ResolvePath(const CString& path, CString& out) {
    std::lock_guard lock(mutex_);
    Walk w;
    // Follows a last link and ignores held roots, so the result is the real path in the tree.
    if (const int err = Resolve(path, true, w, true, false)) return Fail(err, ErrnoContext::Other, w.parentExists);
    if (!w.node) return Fail(ENOENT);
    out = CString(w.resolved);
    return true;
}

bool MemoryFileSystem::GetVolumeInformation(const CString& path, CString& fileSystemName) {
    std::lock_guard lock(mutex_);
    Walk w;
    if (const int err = Resolve(path, true, w, true, false)) return Fail(err, ErrnoContext::Other, w.parentExists);
    if (!w.node) return Fail(ENOENT);
    fileSystemName = FileSystemNameLocked(w.resolved);
    return true;
}

bool MemoryFileSystem::SyncFileSystem(const CString& path) {
    std::lock_guard lock(mutex_);
    Walk w;
    if (const int err = Resolve(path, true, w, true, false)) return Fail(err, ErrnoContext::Other, w.parentExists);
    return w.node ? true : Fail(ENOENT);
}

bool MemoryFileSystem::SyncDirectory(const CString& path) {
    std::lock_guard lock(mutex_);
    Walk w;
    if (const int err = Resolve(path, true, w)) return Fail(err, ErrnoContext::Other, w.parentExists);
    if (!w.node) return Fail(ENOENT);
    return w.node->kind == EntryKind::Directory ? true : Fail(ENOTDIR);
}

class MemoryFileSystem::MemLock final : public FileLock {
public:
    MemLock(MemoryFileSystem& fs, std::shared_ptr<Node> node) : fs_(fs), node_(std::move(node)) {}
    // The node pointer is the key in locked_; node_ keeps the node alive so its address cannot be
    // reused while the lock is held.
    ~MemLock() override {
        std::lock_guard lock(fs_.mutex_);
        fs_.locked_.erase(node_.get());
    }

private:
    MemoryFileSystem& fs_;
    std::shared_ptr<Node> node_;
};

std::unique_ptr<FileLock> MemoryFileSystem::LockDirectory(const CString& path, std::chrono::milliseconds wait) {
    // The deadline is taken before the first try, so a wait of 0 gives exactly one try.
    const auto until = std::chrono::steady_clock::now() + wait;
    std::unique_lock lock(mutex_);
    Walk w;
    if (const int err = Resolve(path, true, w)) return Fail(err, ErrnoContext::Other, w.parentExists), nullptr;
    if (!w.node) return Fail(ENOENT), nullptr;
    std::shared_ptr<Node> node = w.node;
    if (node->kind != EntryKind::Directory) return Fail(ENOTDIR), nullptr;
    // Locks are keyed by node, so a directory reached by two paths is one lock. mutex_ is released
    // while sleeping so a MemLock being destroyed can take it; a second lock from the thread that
    // holds one waits until the deadline.
    while (locked_.count(node.get()) != 0) {
        if (std::chrono::steady_clock::now() >= until) {
            SetLastError(win32::ERROR_SHARING_VIOLATION);
            return nullptr;
        }
        lock.unlock();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
        lock.lock();
    }
    locked_.insert(node.get());
    return std::make_unique<MemLock>(*this, std::move(node));
}

void MemoryFileSystem::HoldRoot(const CString& root) {
    std::lock_guard lock(mutex_);
    roots_.Hold(root, [&](const CString& key) {
        auto held = std::make_shared<HeldRoot>();
        held->path = key;
        std::shared_ptr<Node> node;
        std::vector<std::shared_ptr<Node>> chain;
        HeldRootNode(*held, node, chain);  // a root that is no directory now is looked for again later
        return held;
    });
}

void MemoryFileSystem::ReleaseRoot(const CString& root) {
    std::lock_guard lock(mutex_);
    roots_.Release(root);
}

// Nothing is entered: the scope is empty and the path is not looked at.
std::unique_ptr<DirectoryScope> MemoryFileSystem::EnterDirectory(const CString&) {
    return std::make_unique<DirectoryScope>();
}

// --- Test helpers --------------------------------------------------------------------

bool MemoryFileSystem::AddEntry(const CString& path, std::shared_ptr<Node> node) {
    // The caller holds mutex_. No permissions, links or held roots apply here; missing parent
    // directories are made with mode 0755, and "." and ".." are taken as plain names.
    if (!path.StartsWith(u"/")) return false;
    const std::vector<std::u16string> parts = Components(path.view());
    if (parts.empty()) return false;
    Node* dir = root_.get();
    for (std::size_t i = 0; i + 1 < parts.size(); ++i) {
        auto it = dir->children.find(parts[i]);
        if (it == dir->children.end())
            it = dir->children.emplace(parts[i], NewNode(int(EntryKind::Directory), 0755, 0)).first;
        if (it->second->kind != EntryKind::Directory) return false;
        dir = it->second.get();
    }
    // emplace never replaces: an existing name gives false.
    return dir->children.emplace(parts.back(), std::move(node)).second;
}

bool MemoryFileSystem::AddFile(const CString& path, std::string_view bytes, std::uint32_t mode, FileTime lastWrite) {
    std::lock_guard lock(mutex_);
    auto n = NewNode(int(EntryKind::File), mode, lastWrite);
    n->data.assign(bytes);
    return AddEntry(path, std::move(n));
}

bool MemoryFileSystem::AddDirectory(const CString& path, std::uint32_t mode, FileTime lastWrite) {
    std::lock_guard lock(mutex_);
    return AddEntry(path, NewNode(int(EntryKind::Directory), mode, lastWrite));
}

bool MemoryFileSystem::AddSymlink(const CString& path, const CString& target) {
    std::lock_guard lock(mutex_);
    auto n = NewNode(int(EntryKind::Symlink), 0777, 0);
    n->target = target.str();
    return AddEntry(path, std::move(n));
}

bool MemoryFileSystem::AddSpecial(const CString& path, std::uint32_t mode) {
    std::lock_guard lock(mutex_);
    return AddEntry(path, NewNode(int(EntryKind::Special), mode, 0));
}

std::optional<std::string> MemoryFileSystem::ReadAll(const CString& path) const {
    std::lock_guard lock(mutex_);
    Walk w;
    // Test helpers walk without permission checks or held roots; a last link is not followed, so a
    // link path gives nullopt here.
    const int err = Resolve(path, false, w, false, false);
    if (err || !w.node || w.node->kind != EntryKind::File) return std::nullopt;
    return w.node->data;
}

bool MemoryFileSystem::Exists(const CString& path) const {
    std::lock_guard lock(mutex_);
    Walk w;
    const int err = Resolve(path, false, w, false, false);
    // A link counts as existing even when its target is missing.
    return err == 0 && w.node != nullptr;
}

bool MemoryFileSystem::SetMode(const CString& path, std::uint32_t mode) {
    std::lock_guard lock(mutex_);
    Walk w;
    const int err = Resolve(path, false, w, false, false);
    if (err || !w.node) return false;
    w.node->mode = mode & 07777;
    return true;
}

std::string MemoryFileSystem::Dump(const CString& path) const {
    std::lock_guard lock(mutex_);
    Walk w;
    const int err = Resolve(path, false, w, false, false);
    if (err || !w.node) return "(missing) " + path.ToUtf8() + "\n";
    std::string out;
    // One line per entry, such as "f 0644 5 /a/b" for a 5-byte file or "l /a/l -> b" for a link.
    const auto line = [&](const Node& n, const std::string& p) {
        char mode[8];
        std::snprintf(mode, sizeof mode, "%04o", unsigned(n.mode));
        switch (n.kind) {
            case EntryKind::Directory:
                out += std::string("d ") + mode + " " + p + "\n";
                break;
            case EntryKind::File:
                out += std::string("f ") + mode + " " + std::to_string(n.data.size()) + " " + p + "\n";
                break;
            case EntryKind::Symlink:
                out += "l " + p + " -> " + CString(n.target).ToUtf8() + "\n";
                break;
            case EntryKind::Special:
                out += std::string("s ") + mode + " " + p + "\n";
                break;
        }
    };
    // The lambda is passed to itself so it can recurse; children are printed depth-first in map
    // order.
    const auto walk = [&](const auto& self, const Node& n, const std::string& p) -> void {
        line(n, p.empty() ? "/" : p);
        for (const auto& [name, child] : n.children) self(self, *child, p + "/" + CString(name).ToUtf8());
    };
    const std::string start = NormalizePath(path).ToUtf8();
    // For "/" the prefix is empty, so children print as "/name" rather than "//name".
    walk(walk, *w.node, start == "/" ? std::string() : start);
    return out;
}

}  // namespace plat
