// The plan grid's stored column widths: defaults from the settings, the text form.
#include "ui/profile/grid_outline.h"

#include <algorithm>
#include <cstdint>
#include <limits>

#include "app/application.h"
#include "app/registry_profile.h"

// Maps columns to their settings keys. Columns 0 and 1 have no entry and keep kNoWidth when
// defaults load; the last entry only ends LoadDefaults' walk.
const ProfileGridColumnKeyEntry ProfileGridColumnKey[] = {
    {2, u"CT_MDATE"}, {3, u"CT_MTIME"}, {4, u"CT_MSIZE"},  {5, u"CT_MATTR"},  {6, u"CT_MPATH"},  {7, u"CT_ACTION"},
    {8, u"CT_SPATH"}, {9, u"CT_SATTR"}, {10, u"CT_SSIZE"}, {11, u"CT_STIME"}, {12, u"CT_SDATE"}, {0, u""},
};

namespace {

// A width read from outside: nothing below "none", nothing wider than a column can be.
int Bounded(long long width) {
    // A value below kNoWidth becomes kNoWidth and one above kMaxWidth becomes kMaxWidth, so stored
    // or parsed numbers always land in that range.
    return static_cast<int>(std::clamp<long long>(width, CGridOutline::kNoWidth, CGridOutline::kMaxWidth));
}

// One decimal int (an optional '-' and at least one digit) at text[*pos]; false for anything
// else or a value beyond int.
bool ParseInt(std::u16string_view text, std::size_t* pos, long long* value) {
    std::size_t i = *pos;
    const bool negative = i < text.size() && text[i] == u'-';
    if (negative) ++i;
    const std::size_t digits = i;
    long long v = 0;
    while (i < text.size() && text[i] >= u'0' && text[i] <= u'9') {
        v = v * 10 + (text[i] - u'0');
        // The limit is int's maximum plus one so that -2147483648 still parses. The same magnitude
        // without a '-' is refused below, and anything larger stops at once, before v can
        // overflow.
        if (v > static_cast<long long>(std::numeric_limits<int>::max()) + 1) return false;
        ++i;
    }
    // Having no digit after the optional '-' fails, as for a lone "-" or a comma.
    if (i == digits) return false;
    if (negative) v = -v;
    if (v < std::numeric_limits<int>::min() || v > std::numeric_limits<int>::max()) return false;
    *pos = i;
    *value = v;
    return true;
}

}  // namespace

CGridOutline::CGridOutline() { widths.fill(kNoWidth); }

void CGridOutline::LoadDefaults(const RegistryProfile& settings) {
    widths.fill(kNoWidth);
    for (const ProfileGridColumnKeyEntry* key = ProfileGridColumnKey; key->name[0]; ++key)
        widths[key->column] = Bounded(settings.GetProfileInt(kProfileViewSection, key->name, kNoWidth));
}

// Without the application's settings, every width is kNoWidth.
void CGridOutline::LoadDefaults() {
    if (const RegistryProfile* settings = GetApp().Settings())
        LoadDefaults(*settings);
    else
        widths.fill(kNoWidth);
}

// Needs exactly kColumns integers separated by single commas, with no spaces and nothing after.
// Parsing into a copy leaves the widths unchanged on any failure.
bool CGridOutline::FromString(std::u16string_view text) {
    std::array<int, kColumns> parsed;
    parsed.fill(kNoWidth);
    std::size_t pos = 0;
    for (int col = 0; col < kColumns; ++col) {
        if (col > 0) {
            if (pos >= text.size() || text[pos] != u',') return false;
            ++pos;
        }
        long long value = 0;
        if (!ParseInt(text, &pos, &value)) return false;
        parsed[col] = Bounded(value);
    }
    if (pos != text.size()) return false;
    widths = parsed;
    return true;
}

void CGridOutline::ToString(CString& out) const {
    const auto& w = widths;
    // Writes thirteen comma-separated values, indexes 0 to 12, in the form FromString reads.
    out = CString::Format(u"%d,%d,%d,%d,%d,%d,%d,%d,%d,%d,%d,%d,%d", w[0], w[1], w[2], w[3], w[4], w[5], w[6], w[7],
                          w[8], w[9], w[10], w[11], w[12]);
}

CString CGridOutline::ToString() const {
    CString out;
    ToString(out);
    return out;
}
