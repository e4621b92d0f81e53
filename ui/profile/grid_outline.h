#pragma once
// CGridOutline: the stored widths of the plan grid's first 13 columns (the 14th, the filler,
// has none), in pixels; -1 means none is stored and the column takes its default width.
// A profile document owns one: it travels in the profile file in its text form (the 13
// widths in column order, decimal, separated by single commas), its defaults come from the
// settings under "Appearance\ProfileView", and the view applies it to the grid and reads the
// grid's widths back into it.
//
// No stored width breaks the layout: a width below -1 read from a text or the settings
// counts as -1, one above 32767 as 32767.
// Threads: none of its own; a plain value.
#include <array>
#include <string_view>

#include "platform/core/cstring.h"

class RegistryProfile;

// The columns whose default width the settings hold, with their value names; the table ends
// with a row of an empty name. Columns 0 and 1 have none.
struct ProfileGridColumnKeyEntry {
    int column;
    const char16_t* name;
};
extern const ProfileGridColumnKeyEntry ProfileGridColumnKey[];

// The settings section of the default widths.
inline constexpr char16_t kProfileViewSection[] = u"Appearance\\ProfileView";

class CGridOutline {
public:
    static constexpr int kColumns = 13;
    static constexpr int kNoWidth = -1;
    static constexpr int kMaxWidth = 32767;

    CGridOutline();
    virtual ~CGridOutline() = default;

    // Every width -1, then for each column of ProfileGridColumnKey its value under
    // "Appearance\ProfileView" (-1 when missing). Without settings (the application's are
    // null) every width stays -1.
    void LoadDefaults(const RegistryProfile& settings);
    void LoadDefaults();
    // Exactly 13 decimal integers separated by single commas, nothing else (no blanks, no
    // trailing text, each within int): the widths become them (bounded as said above) and
    // the result is true. Otherwise false with the widths unchanged.
    bool FromString(std::u16string_view text);
    // The 13 widths, "%d,%d,...,%d".
    void ToString(CString& out) const;
    CString ToString() const;

    // Read and written directly by the document and the view.
    std::array<int, kColumns> widths;
};
