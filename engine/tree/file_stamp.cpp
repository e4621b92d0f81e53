/*
 * Converts between listing records and FileStamp, keeps name blocks shared, and handles the
 * one-hour time shifts and dump texts. Assign and SetNames both cut the texts to the field limits
 * and then compare them with the held block, so an unchanged name keeps its block. Assign also
 * looks for a donor stamp whose block already holds the texts before SetNames makes a new
 * SharedName. FileStampTimeShift classifies the difference between two times, and ShiftFileTime
 * applies that class.
 */
#include "engine/tree/file_stamp.h"

namespace {

// Keeps at most max characters. For example, a 300-character name becomes its first 259, while a
// name no longer than max is returned whole.
std::u16string_view Cut(std::u16string_view text, std::size_t max) {
    return text.size() > max ? text.substr(0, max) : text;
}

}  // namespace

void FileStamp::Assign(const plat::FindData& data, std::initializer_list<const FileStamp*> donors) {
    attributes = data.attributes;
    creationTime = data.creationTime;
    lastAccessTime = data.lastAccessTime;
    lastWriteTime = data.lastWriteTime;
    sizeHigh = data.sizeHigh;
    sizeLow = data.sizeLow;
    reserved0 = data.reserved0;
    reserved1 = data.reserved1;
    const std::u16string_view name = Cut(data.name.view(), kStampNameMax);
    const std::u16string_view shortName = Cut(data.shortName.view(), kStampShortNameMax);
    // When the texts already match, the donor search is skipped and SetNames finds them equal and
    // returns.
    if (!name_.SameTexts(name, shortName)) {
        // A rescan finds the names the database stamps hold: no block is made for them.
        for (const FileStamp* donor : donors) {
            // The stamp itself is passed over because its texts are already known to differ; the
            // first donor that matches wins.
            if (donor && donor != this && donor->name_.SameTexts(name, shortName)) {
                name_ = donor->name_;
                return;
            }
        }
    }
    SetNames(name, shortName);
}

plat::FindData FileStamp::ToFindData() const {
    plat::FindData data;
    data.attributes = attributes;
    data.creationTime = creationTime;
    data.lastAccessTime = lastAccessTime;
    data.lastWriteTime = lastWriteTime;
    data.sizeHigh = sizeHigh;
    data.sizeLow = sizeLow;
    data.reserved0 = reserved0;
    data.reserved1 = reserved1;
    data.name = CString(GetName());
    data.shortName = CString(GetShortName());
    // Only the directory attribute bit chooses the kind, so every other entry comes back as a
    // file.
    data.kind = IsDirectory() ? plat::EntryKind::Directory : plat::EntryKind::File;
    return data;
}

void FileStamp::SetName(std::u16string_view name) { SetNames(name, GetShortName()); }

void FileStamp::SetNames(std::u16string_view name, std::u16string_view shortName) {
    name = Cut(name, kStampNameMax);
    shortName = Cut(shortName, kStampShortNameMax);
    // A rescan hands the same name again and again; keeping the block keeps it shared
    // with the database stamp.
    if (name_.SameTexts(name, shortName)) return;
    name_ = SharedName(name, shortName);
}

bool FileStamp::ShareNameWith(const FileStamp& other) {
    // Takes other's block only when the two do not already share and the texts are equal. The
    // result reflects the final state, so false means the texts differ.
    if (!name_.SharesWith(other.name_) && name_.SameTexts(other.GetName(), other.GetShortName())) name_ = other.name_;
    return name_.SharesWith(other.name_);
}

bool FileStamp::IsDotEntry() const {
    const std::u16string_view n = GetName();
    return IsDirectory() && plat::IsDotName(n);
}

void FileStamp::ShiftTimes(Bias bias) {
    creationTime = ShiftFileTime(creationTime, bias);
    lastAccessTime = ShiftFileTime(lastAccessTime, bias);
    lastWriteTime = ShiftFileTime(lastWriteTime, bias);
}

CString FileStamp::DumpText() const {
    return CString::Format(u"FA:%08x,CT:%s,AT:%s,WT:%s,SZ:%016I64x", attributes, FileTimeDumpText(creationTime),
                           FileTimeDumpText(lastAccessTime), FileTimeDumpText(lastWriteTime), GetSize());
}

// Names are compared by text, so stamps with separate but equal blocks are equal.
bool operator==(const FileStamp& a, const FileStamp& b) {
    return a.attributes == b.attributes && a.creationTime == b.creationTime && a.lastAccessTime == b.lastAccessTime &&
           a.lastWriteTime == b.lastWriteTime && a.sizeHigh == b.sizeHigh && a.sizeLow == b.sizeLow &&
           a.reserved0 == b.reserved0 && a.reserved1 == b.reserved1 && a.GetName() == b.GetName() &&
           a.GetShortName() == b.GetShortName();
}

// Only an exact hour counts; kOneHour plus one gives NO_BIAS. Each difference is taken as larger
// minus smaller. ShiftFileTime(a, FileStampTimeShift(a, b)) gives b whenever a shift is found.
Bias FileStampTimeShift(FileTime a, FileTime b) {
    if (a == b) return NUL_BIAS;
    if (a > b && a - b == kOneHour) return NEG_BIAS;
    if (b > a && b - a == kOneHour) return POS_BIAS;
    return NO_BIAS;
}

FileTime ShiftFileTime(FileTime t, Bias bias) {
    switch (bias) {
        case POS_BIAS:
            return t + kOneHour;
        case NEG_BIAS:
            return t - kOneHour;
        default:
            return t;
    }
}

CString FileTimeDumpText(FileTime t) {
    SystemTime st;
    // A failed conversion leaves every calendar field zero.
    if (!FileTimeToSystemTime(t, st)) st = SystemTime{};
    // t counts 100-nanosecond units. For a value ending in 12345, t % 10000 is 2345, giving 234
    // microseconds, and t % 10 is 5, giving 500 nanoseconds.
    return CString::Format(u"%02i-%02i-%02i %02i:%02i:%02i.%03i.%03I64i.%03I64i (%016I64x)", st.year, st.month, st.day,
                           st.hour, st.minute, st.second, st.milliseconds, (t % 10000) / 10, (t % 10) * 100, t);
}
