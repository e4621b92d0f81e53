/*
 * Builds the notification-area texts: tooltip lines are set or removed by key in a vector that
 * keeps the order of first setting, BuildTrayToolTip joins them after the title, and it and
 * CutBalloonText both shorten through CutAt.
 */
#include "app/tray_text.h"

#include <algorithm>

namespace {

// The first n code units, one less when that would split a surrogate pair.
CString CutAt(const CString& text, std::size_t n) {
    if (n > 0 && n < text.GetLength()) {
        const char16_t last = text[n - 1];
        // A high surrogate as the last kept unit would lose its pair, so it goes too: n = 60 with
        // unit 59 in 0xD800–0xDBFF keeps 59 units.
        if (last >= 0xD800 && last <= 0xDBFF) --n;
    }
    return text.Left(n) + u"...";
}

}  // namespace

void SetTrayTipLine(std::vector<TrayTipLine>& lines, std::uintptr_t key, const CString& text) {
    for (TrayTipLine& line : lines) {
        // Matching on the key keeps each key at most once, and a changed line stays where it was
        // first set.
        if (line.key == key) {
            line.text = text;
            return;
        }
    }
    lines.push_back({key, text});
}

bool RemoveTrayTipLine(std::vector<TrayTipLine>& lines, std::uintptr_t key) {
    const auto it = std::find_if(lines.begin(), lines.end(), [&](const TrayTipLine& l) { return l.key == key; });
    if (it == lines.end()) return false;
    lines.erase(it);
    return true;
}

CString BuildTrayToolTip(const CString& title, const std::vector<TrayTipLine>& lines, bool showsMessages) {
    const std::u16string_view separator = showsMessages ? std::u16string_view(u"\n") : std::u16string_view(u" \u00B7 ");
    const std::size_t limit = showsMessages ? 128 : 64;
    CString text = title;
    for (const TrayTipLine& line : lines) {
        text += separator;
        text += line.text;
    }
    // With messages, a length of 130 becomes 124 units plus "..." = 127, one below the limit; the
    // balloon's cut likewise gives 252 + 3 = 255.
    if (text.GetLength() >= limit) text = CutAt(text, limit - 4);
    return text;
}

CString CutBalloonText(const CString& text) { return text.GetLength() > 255 ? CutAt(text, 252) : text; }
