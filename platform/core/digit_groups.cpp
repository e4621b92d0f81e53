/*
 * Keeps the thousands separator behind a mutex and inserts it between groups of three digits.
 * GroupDigits(text) and GroupedNumber each copy the current separator once, then share the one
 * grouping routine.
 */
#include "platform/core/digit_groups.h"

#include <mutex>
#include <string>

namespace {

// Set once at start, read by any thread that formats a number.
std::mutex separatorMutex;
CString& SeparatorStorage() {
    static CString separator = u".";
    return separator;
}

}  // namespace

void SetThousandsSeparator(const CString& separator) {
    const std::lock_guard<std::mutex> lock(separatorMutex);
    // An empty separator falls back to ".", so grouping never joins the digits without one.
    SeparatorStorage() = separator.IsEmpty() ? CString(u".") : separator;
}

CString ThousandsSeparator() {
    const std::lock_guard<std::mutex> lock(separatorMutex);
    // Returned by value, so the caller keeps its copy after the lock is released.
    return SeparatorStorage();
}

void GroupDigits(CString& text) { GroupDigits(text, ThousandsSeparator()); }

CString GroupedNumber(std::uint64_t value) {
    CString text = CString::FromUtf8(std::to_string(value));
    GroupDigits(text);
    return text;
}

void GroupDigits(CString& text, const CString& separator) {
    const std::size_t first = !text.IsEmpty() && (text[0] == u'-' || text[0] == u'+') ? 1 : 0;
    const std::size_t digits = text.GetLength() - first;
    // The sign is not counted: "-123" has three digits and stays as it is.
    if (digits <= 3) return;
    for (std::size_t i = first; i < text.GetLength(); ++i) {
        if (text[i] < u'0' || text[i] > u'9') return;
    }
    CString out = text.Left(first);
    for (std::size_t i = 0; i < digits; ++i) {
        // A separator goes before each position whose remaining count is a multiple of three:
        // "-1234" gives "-1.234".
        if (i > 0 && (digits - i) % 3 == 0) out += separator;
        out += text[first + i];
    }
    text = out;
}
