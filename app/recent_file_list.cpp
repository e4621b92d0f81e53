/*
 * Keeps the recent-file list in entries_, newest first, each path once and at most size_ long. Add
 * and Remove change the list, and ReadList and WriteList move it to and from one numbered value
 * per slot through EntryName. MenuText shortens an entry through ShortName.
 */
#include "app/recent_file_list.h"

#include <algorithm>

#include "app/registry_profile.h"

RecentFileList::RecentFileList(std::u16string_view section, std::u16string_view entryFormat, std::size_t size,
                               std::size_t displayLength)
    : section_(section), entryFormat_(entryFormat), size_(size), displayLength_(displayLength) {}

void RecentFileList::Add(const CString& path) {
    if (path.IsEmpty() || size_ == 0) return;
    // Every equal path is removed before the insert at the front, so each path stays once; the
    // resize then drops the oldest, as when a new path arrives in a full list of 12.
    entries_.erase(std::remove(entries_.begin(), entries_.end(), path), entries_.end());
    entries_.insert(entries_.begin(), path);
    if (entries_.size() > size_) entries_.resize(size_);
}

void RecentFileList::Remove(std::size_t index) {
    if (index < entries_.size()) entries_.erase(entries_.begin() + static_cast<std::ptrdiff_t>(index));
}

CString RecentFileList::EntryName(std::size_t number) const {
    return CString::Format(entryFormat_.view(), static_cast<int>(number));
}

void RecentFileList::ReadList(const RegistryProfile& settings) {
    entries_.clear();
    for (std::size_t i = 1; i <= size_; ++i) {
        const CString path = settings.GetProfileString(section_.view(), EntryName(i).view());
        if (path.IsEmpty()) continue;
        if (std::find(entries_.begin(), entries_.end(), path) != entries_.end()) continue;
        entries_.push_back(path);
    }
}

bool RecentFileList::WriteList(RegistryProfile& settings) const {
    bool ok = true;
    for (std::size_t i = 1; i <= size_; ++i) {
        // Slots beyond the entries get empty texts, which overwrite the values of a longer earlier
        // list; ReadList skips empty values.
        const CString value = i <= entries_.size() ? entries_[i - 1] : CString();
        // The write comes before && ok, so every slot is still written after one fails.
        ok = settings.WriteProfileString(section_.view(), EntryName(i).view(), value.view()) && ok;
    }
    return ok;
}

namespace {

// The path as the menu shows it: relative to the current folder when it lies below it,
// then cut in the middle to at most `length` characters ("/home/.../name.kem").
CString ShortName(const CString& path, const CString& currentFolder, std::size_t length) {
    CString name = path;
    if (!currentFolder.IsEmpty()) {
        CString prefix = currentFolder;
        if (!prefix.EndsWith(u'/')) prefix += u'/';
        if (name.StartsWith(prefix.view()) && name.GetLength() > prefix.GetLength())
            name = name.Mid(prefix.GetLength());
    }
    // Below 8 characters no cut is tried, and the name is returned whole even when it is longer.
    if (name.GetLength() <= length || length < 8) return name;
    const auto slash = name.ReverseFind(u'/');
    CString tail = slash == std::u16string::npos ? name : name.Mid(slash);  // "/name.kem"
    const CString dots = u"...";
    // When the last name and the dots fill the length, only the end is kept: length 10 and the
    // tail "/averylongname.kem" give "..." plus its last 7 characters.
    if (tail.GetLength() + dots.GetLength() >= length) return dots + tail.Right(length - dots.GetLength());
    const std::size_t head = length - tail.GetLength() - dots.GetLength();
    return name.Left(head) + dots + tail;
}

}  // namespace

CString RecentFileList::MenuText(std::size_t index, const CString& currentFolder) const {
    if (index >= entries_.size()) return CString();
    CString name = ShortName(entries_[index], currentFolder, displayLength_);
    name.Replace(u"&", u"&&");
    // (index + 1) % 10 gives the tenth entry "&0" and the eleventh "&1" again.
    return CString::Format(u"&%d ", static_cast<int>((index + 1) % 10)) + name;
}
