#pragma once
// A list of recently used files, newest first, as the File and Project menus show them and
// the settings keep them: section `section`, values "<entryFormat with the number>" from 1
// ("File1", "Project1", ...), strings.
//
// Menu texts: the name shortened (a file in the current folder or below it relative to
// it, a long path cut in its middle to the display length), every '&' doubled so that it
// shows, and "&N " in front with the entry's number counted from 1, modulo 10.
//
// Ownership: values. Threads: one thread at a time. Errors: garbage in the settings (values
// of another type, empty texts, one path twice) is left out when the list is read.
#include <cstddef>
#include <string_view>
#include <vector>

#include "platform/core/cstring.h"

class RegistryProfile;

class RecentFileList {
public:
    // entryFormat: the value name with "%d" for the number ("File%d").
    RecentFileList(std::u16string_view section, std::u16string_view entryFormat, std::size_t size = 12,
                   std::size_t displayLength = 128);

    // The path goes to the front; the same path further down goes; the list keeps its size.
    void Add(const CString& path);
    // Removes entry index; nothing for an index beyond the list.
    void Remove(std::size_t index);
    std::size_t GetCount() const { return entries_.size(); }
    std::size_t GetSize() const { return size_; }
    const CString& operator[](std::size_t index) const { return entries_[index]; }
    const std::vector<CString>& Entries() const { return entries_; }

    // Replaces the list with the settings' values (see above).
    void ReadList(const RegistryProfile& settings);
    // Writes every slot: the entries, then empty texts for the rest. False when a write failed.
    bool WriteList(RegistryProfile& settings) const;

    // The menu text of entry index, names shortened against currentFolder (no trailing '/').
    CString MenuText(std::size_t index, const CString& currentFolder) const;

private:
    CString EntryName(std::size_t number) const;

    CString section_;
    CString entryFormat_;
    std::size_t size_;
    std::size_t displayLength_;
    std::vector<CString> entries_;
};
